/*
 * Tests that PortErrorText and PortLostText turn a TPortError into a user message in Russian or
 * English, chosen by the kind of failure. PortErrorText adds a hint for some kinds: the group to
 * join when permission is denied, and fuser and lsof commands when the port is busy. An IoError
 * reads as a plain busy port with no hint. PortLostText names the port and adds the system text
 * after a colon, or nothing when that text is empty.
 */
#include "i18n/Messages.h"

#include <gtest/gtest.h>

namespace tarn2 {
namespace {

// Each kind of port failure reads as its own text, in either language.
TEST(PortErrorText, ChosenByTheKindOfFailure) {
  // The TPortError values are, in order, the failure kind, the port name, the system text and,
  // where present, a group name that shows up quoted in the permission message.
  struct Case {
    TPortError error;
    TLang lang;
    std::u16string text;
  } cases[] = {
      {{TPortFailure::NotFound, "ttyACM3", "No such file"}, ruRU, u"Порт не найден: ttyACM3"},
      {{TPortFailure::NotFound, "ttyACM3", "No such file"}, enUS, u"Port not found: ttyACM3"},
      {{TPortFailure::PermissionDenied, "/dev/ttyACM0", "Permission denied", "dialout"},
       ruRU,
       u"Нет прав на порт /dev/ttyACM0. Добавьте пользователя в группу \"dialout\" и войдите в систему заново."
       u" Или установите правило udev программы (70-tarn2.rules): оно открывает порт вошедшему пользователю."},
      {{TPortFailure::PermissionDenied, "/dev/ttyACM0", "Permission denied", "dialout"},
       enUS,
       u"No permission to open the port /dev/ttyACM0. Add your user to the group \"dialout\" and log in again."
       u" Or install the program's udev rule (70-tarn2.rules): it gives the logged-in user the port."},
      {{TPortFailure::Busy, "ttyACM0", "in use"},
       ruRU,
       u"Не удалось подключиться - порт занят. Какая программа его заняла, покажет fuser -v /dev/ttyACM0 или lsof "
       u"/dev/ttyACM0"},
      {{TPortFailure::Busy, "/dev/pts/3", "in use"},
       enUS,
       u"Failed to connect - port busy. To see which program holds it: fuser -v /dev/pts/3 or lsof /dev/pts/3"},
      {{TPortFailure::IoError, "ttyACM0", "Input/output error"}, enUS, u"Failed to connect - port busy"},
      {{TPortFailure::ClosedByDevice, "ttyACM0", "removed"}, ruRU, u"Прибор отключен"},
      {{TPortFailure::ClosedByDevice, "ttyACM0", "removed"}, enUS, u"Device disconnected"},
  };
  // The system text is streamed on failure, so the failing case can be told apart even where two
  // cases share a port name.
  for (const auto& c : cases) EXPECT_EQ(PortErrorText(c.error, c.lang), c.text) << c.error.SystemText;
}

// A port that was taken and then failed is never called busy: the user
// reads what went wrong with it.
TEST(PortLostText, SaysWhatFailed) {
  // The Busy case expects "Port COM5 failed: in use", not the busy message from the test above.
  struct Case {
    TPortError error;
    TLang lang;
    std::u16string text;
  } cases[] = {
      {{TPortFailure::IoError, "COM5", "Cannot set up COM5: The parameter is incorrect."},
       enUS,
       u"Port COM5 failed: Cannot set up COM5: The parameter is incorrect."},
      {{TPortFailure::IoError, "COM5", "Cannot set up COM5: Неверный параметр."},
       ruRU,
       u"Сбой порта COM5: Cannot set up COM5: Неверный параметр."},
      {{TPortFailure::IoError, "COM5", ""}, enUS, u"Port COM5 failed"},
      {{TPortFailure::Busy, "COM5", "in use"}, enUS, u"Port COM5 failed: in use"},
      {{TPortFailure::NotFound, "COM5", "not there"}, enUS, u"Port not found: COM5"},
      {{TPortFailure::ClosedByDevice, "COM5", "removed"}, ruRU, u"Прибор отключен"},
  };
  // NotFound and ClosedByDevice give the same texts here as they do in PortErrorText.
  for (const auto& c : cases) EXPECT_EQ(PortLostText(c.error, c.lang), c.text) << c.error.SystemText;
}

}  // namespace
}  // namespace tarn2
