#pragma once
// Results and links for the archive tests.
#include <cstring>
#include <memory>
#include <string>

#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

namespace tarn2::test {

// A result identified by (datetime, num); crc tells equal keys apart.
inline TArchResult MakeResult(uint32_t datetime, uint16_t num, int grad = 0, std::u16string comment = {},
                              uint32_t crc = 0) {
  TArchResult r;
  r.data.Num = num;
  r.data.Idx = uint16_t(num + 1000);
  r.data.datetime = datetime;
  r.data.data = int16_t(num * 3 - 500);
  r.data.flags = uint8_t((grad & 1) | (2 << 1) | (7 << 3));
  r.data.MatName = {'P', 'i', 'n', 'e'};
  r.data.CRC = crc;
  r.Comment = std::move(comment);
  return r;
}

// A result of a kind with its value and material (Windows-1251 bytes),
// sensor 0 and one measurement.
inline TArchResult MakeValued(int grad, int16_t data, const char* cp1251Name, uint32_t when) {
  TArchResult a;
  a.data.flags = uint8_t(grad | (1 << 3));
  a.data.data = data;
  a.data.datetime = when;
  std::memcpy(a.data.MatName.data(), cp1251Name, std::strlen(cp1251Name));
  return a;
}

// Holds the fake port's state for as long as the link lives.
struct LinkHolder {
  FakeComPort::State port;
  std::shared_ptr<TTarn2Base> link = TTarn2Base::Create(std::make_unique<FakeComPort>(port));
};

}  // namespace tarn2::test
