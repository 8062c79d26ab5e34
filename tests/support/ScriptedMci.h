#pragma once
// A command-string service for tests: records every command, keeps which
// aliases are open, and answers mode queries from a script. It wakes a
// waiting loop as the real service does, through the same eventfd: when a
// file reaches its end (the next reply due reads stopped) and when an open
// fails; a file that plays on wakes nobody.

#include "platform/mci/Wakeup.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class ScriptedMci {
public:
    ScriptedMci();
    ~ScriptedMci();
    ScriptedMci(const ScriptedMci&) = delete;
    ScriptedMci& operator=(const ScriptedMci&) = delete;

    QStringList commands;
    // Paths (as they stand in the open command) whose open fails.
    QSet<QString> unopenable;
    // Replies to "status <alias> mode", taken in turn; "playing" once used up.
    QHash<QString, QStringList> modes;
    // Runs after each status query with the number of queries so far.
    std::function<void(int)> onStatus;
    int statusQueries = 0;
    // Runs once, inside the next open, before it answers (a slow open).
    std::function<void()> duringOpen;

    bool isOpen(const QString& alias) const { return open_.contains(alias); }

private:
    quint32 send(const QString& command, QString& reply, quint32 replyLength);
    // Signals the end of alias's file if the next query is to find it.
    void endIfDue(const QString& alias);
    QSet<QString> open_;
    platform::mci::Wakeup wakeup_;
};
