#pragma once

#include <QString>
#include <QtGlobal>

// One pending file operation of the exchange list: a read of a key file into the PC
// mirror, or a write of a PC file to the key. The list owns its entries.
struct FileOperation
{
    QString keyPath;        // "/" + directory + "/" + file name; with op, the identity
    QString secondName;     // reads: the file name; writes: the full path of the PC file
    QString keyDirectory;   // "/" + directory
    QString pcBaseFolder;   // writes: the PC file path without its trailing key path; reads: empty
    QString group;          // the directory ("/" + name) whose completion this entry counts for
    quint8 op = 0;          // FilePacket::FA_READ or FilePacket::FA_WRITE
    int retries = 0;        // times the timer sent it again
    int failures = 0;       // times the key refused it or a file could not be used
    quint8 flag = 0;        // completion flag sent in the request

    // The transfer now on the wire for this entry. Only the answer it waits for is
    // taken, so a late or doubled answer can neither write stale data nor complete the
    // entry twice. A new request starts a new transfer from the first part; the timer's
    // re-send repeats the part now outstanding, so a lossy link never loses progress.
    bool inProgress = false;
    bool failed = false;     // the key refused it or a file could not be used: waits for the timer
    quint8 requestFlag = 0;  // the flag sent with the transfer in progress
    quint32 seek = 0;        // reads: the seek asked for last; writes: the seek of the part sent last
    quint32 sentLength = 0;  // writes: data bytes of the part sent last
    bool sentFinal = false;  // writes: the part sent last was the final one
};
