// The main window's side of the calibration editors: what they are given of
// the window, the link and the data folder.
#include "app/General.h"
#include "app/MeterSession.h"
#include "app/WindowSettings.h"
#include "editors/CalibrationEditors.h"

using namespace tarn2;

void TMainForm::CreateEditors() {
  TCalibrationEnv env;
  env.dialogs = env_.dialogs;
  env.translateSink = env_.translateSink;
  env.dataFolder = Settings->DataFolder();
  env.link = [this] { return DeviceLink(); };
  env.lang = [this] { return Config.Lang; };
  env.setStatus = [this](const std::u16string& text) { SetStatus(text); };
  env.exchangeStarted = [this] { Session->ExchangeStarted(false); };
  Editors = new TCalibrationEditors(std::move(env), this);
}
