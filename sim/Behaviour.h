#pragma once
#include <QStringList>

namespace lgx::sim {

// How the equipment misbehaves for one command (or for all): the faults that modems and loggers in
// the field show, so the program's waits, resends and receive rules can be tried against them.
struct Behaviour {
    int replyDelayMs = 0;        // before the reply goes out (times the script's time scale)
    bool silent = false;         // the line is heard and counted, but neither run nor answered
    bool secondSendOnly = false; // a line is run only when it comes again right after being ignored
    int noiseLines = 0;          // "E62" / "E00" lines sent before the reply
    bool year08 = false;         // clock replies carry the year as "08"
    QString trailingPrompt;      // a line sent after each reply (empty: none)
    bool dropOnCommand = false;  // the connection drops instead of an answer
    QStringList replyInstead;    // not empty: the command is not run, these lines answer it
    // A long answer (a file read) that stalls or breaks part-way: after this many reply lines the
    // rest waits pauseMs (times the time scale); -1: no stall.
    int pauseAfterLines = -1;
    int pauseMs = 0;
    int dropAfterLines = -1; // after this many reply lines the connection drops; -1: never
    bool echo = false;       // the command line comes back before its reply
    // The answer's last line goes out without its CR LF, as a logger file read ends when the
    // file's last line has no line end (its announced size is set apart).
    bool lastLineOpen = false;
};

} // namespace lgx::sim
