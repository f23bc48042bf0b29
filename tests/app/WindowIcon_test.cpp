// Every window of the program carries its icon from its first showing:
// Qt's windows platform takes the program file's icon by the name
// IDI_ICON1 for the windows it makes, so the icon must be found by that
// name (a numbered icon leaves the language chooser and the print preview
// with the system's default).
#include <gtest/gtest.h>
#include <windows.h>

namespace tarn2::test {
namespace {

TEST(WindowIcon, TheProgramFileCarriesTheIconQtLooksFor) {
  HICON icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  ASSERT_NE(icon, nullptr) << "error " << GetLastError();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  EXPECT_GE(bitmap.bmWidth, 16);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

}  // namespace
}  // namespace tarn2::test
