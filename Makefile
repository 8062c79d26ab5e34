# Front door: `make run` and `make test` install what is missing, build and
# then start the program or run every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
CLANG_BUILD ?= build-clang
DEB_BUILD  ?= build-deb
JOBS       ?= $(shell nproc)
# Seconds each fuzz target runs inside `make test`.
FUZZ_SECONDS ?= 15

.PHONY: all deps build run test test-asan test-tsan test-clang bench fuzz fuzz-run deb facts format clean

all: build

deps:
	@./scripts/install-deps

# run and test share one configuration, so that either builds only what
# the other has not.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYRNE_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/yrne

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory fuzz-run
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory test-clang
	@echo "make test: all passed: $$(cd $(BUILD) && ctest -N | sed -n 's/^Total Tests: //p') tests," \
	    "the fuzzers, $$(cd $(ASAN_BUILD) && ctest -N -LE nosan | sed -n 's/^Total Tests: //p') of them" \
	    "under ASan/UBSan (not the display tests nor the install, package and document checks)," \
	    "$$(cd $(TSAN_BUILD) && ctest -N -L sound | sed -n 's/^Total Tests: //p') sound suites under ThreadSanitizer" \
	    "and built by Clang with its thread-safety checks"

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DYRNE_SANITIZE=address -DYRNE_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE nosan

# The sound tests under ThreadSanitizer: the audio, decoder and UI threads.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DYRNE_SANITIZE=thread -DYRNE_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target sound_tests
	cd $(TSAN_BUILD) && ctest --output-on-failure -j$(JOBS) -L sound

# The sound path built by Clang, whose -Wthread-safety checks the threads'
# roles (platform/mci/ThreadRoles.h), and its suites run.
test-clang: deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DYRNE_WERROR=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_ARGS)
	cmake --build $(CLANG_BUILD) -j$(JOBS) --target sound_tests
	cd $(CLANG_BUILD) && ctest --output-on-failure -j$(JOBS) -L sound

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	./scripts/run-benchmarks $(BUILD)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYRNE_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers

fuzz-run: fuzz
	./scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, built for /usr in a tree of its own, without tests.
deb: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DBUILD_TESTING=OFF $(CMAKE_ARGS)
	cmake --build $(DEB_BUILD) -j$(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/*.deb

# The documents' tables, --help and the test's facts, from resources/facts/facts.txt.
facts:
	python3 scripts/facts write

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(CLANG_BUILD) $(DEB_BUILD)
