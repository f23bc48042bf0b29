// Test runner with the QCoreApplication that the serial port's events need.
// Started as "qt_tests --hold-port PATH" it is instead another program that
// holds a port open through QSerialPort until its standard input closes;
// as "qt_tests --leave-lock PATH" it takes the lock file PATH and ends
// without releasing it, leaving a stale lock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLockFile>
#include <QSerialPort>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static int HoldPort(const char* path) {
  QSerialPort port;
  port.setPortName(QString::fromLocal8Bit(path));
  if (!port.open(QIODevice::ReadWrite)) {
    std::printf("failed %s\n", port.errorString().toLocal8Bit().constData());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
  }
  return 0;
}

static int LeaveLock(const char* path) {
  QLockFile lock(QString::fromLocal8Bit(path));
  if (!lock.tryLock(0)) return 1;
  std::_Exit(0);  // no destructor: the file stays
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--hold-port") == 0) return HoldPort(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--leave-lock") == 0) return LeaveLock(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
