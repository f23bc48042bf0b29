#pragma once
// What the serial port and the port list need of the operating system beyond
// Qt Serial Port: exclusive locks, a look at a port another program may hold,
// the bytes the driver still queues, and the USB ids of a port where Qt knows
// none. Each platform has its own file of these.
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <string>

#include "base/Errors.h"

namespace tarn2 {

// Whether a port named on the command line (a path, or on Windows a name
// such as "COM5") is there now.
bool PortPresent(const std::string& name);

// The rest serves Qt Serial Port's adapter, where that exists.

// The device path a port name stands for: a path as it is, a bare name in
// the platform's device folder.
std::string PortDevicePath(const std::string& name);

// Takes the advisory lock of an open port, so that other programs that lock
// (as our probe does) see it taken. Best effort.
// A program without handlers of its own for termination signals (tarn2ctl)
// gets one that clears the exclusive flag of the port open at that moment
// before it ends: on a pseudo-terminal whose other side stays open the flag
// would otherwise outlive the program and refuse every later open.
void LockOpenPort(qintptr handle);
// The port is about to close: the handler leaves it alone.
void ReleaseOpenPort(qintptr handle);

// False when the port cannot be opened or another program holds it
// exclusively in a way that a plain open does not reveal.
bool PortOpenableAndFree(const std::string& path);

// True when Qt Serial Port could refuse a port that a plain open takes: it
// is no terminal, or a lock folder holds a lock file for it (another
// program's, or a stale one that Qt's open would judge). Only then is a
// trial open worth its own lock file, which costs a flush to disk.
bool PortNeedsTrialOpen(const std::string& path);

// Why the port at path (named name) cannot be used: absent, not permitted
// (with the group that owns it), or else held by another program.
TPortError DiagnosePort(const std::string& name, const std::string& path);

// Hands bytes to the driver of an open port without waiting: the count it
// took (maybe fewer than size), or 0 when it takes none now or fails.
size_t WriteWithoutWaiting(qintptr handle, const void* data, size_t size);

// Bytes the driver holds for an open port that Qt has not read yet.
size_t DriverQueuedBytes(qintptr handle);

// The USB vendor and product ids of a port, as hexadecimal texts, found
// through the platform's device tree; false when it has none.
bool PlatformUsbIds(const QString& portName, QString& vid, QString& pid);

}  // namespace tarn2
