#pragma once
// Switching a Qt window between Russian and English through the translation
// table: the walk over the window's own texts and the SetLanguage pattern
// that every translatable window follows.
#include <QString>
#include <cstdint>
#include <functional>

#include "i18n/Lang.h"
#include "i18n/trans.h"

class QWidget;

namespace tarn2 {

// TranslateText for Qt strings.
QString TranslateQText(const QString& text, const QString& langCode, const TTranslateSink& report);

// Replaces every text of the window that the walk covers by its twin in the
// target language of langCode ("RU" Russian, anything else English); texts
// without a twin are reported through report and kept. In order:
//  - the window's title and hint (toolTip, statusTip);
//  - the application title (QGuiApplication::applicationDisplayName);
//  - the window's own objects in creation order:
//    actions shown in menus or menu bars and sub-menu titles (text, hint),
//    push and tool buttons (text, hint; a tool button bound to an action
//    switches that action instead, since it shows the action's texts),
//    group boxes (title, hint), labels (text, hint), line edits and memos
//    (hint only, never their contents), check boxes (text, hint),
//    QTabWidget pages (tab text and tab tooltip), file dialogs (title).
// Each action is switched once per walk, however many menus and buttons show
// it. Nested windows other than menus and file dialogs are left to their own
// switch; tab bars, radio buttons, combo boxes, grids and status bars are
// left alone, as are the helper widgets inside Qt's compound widgets.
// A hint is the toolTip; a statusTip equal to it follows it, any other
// statusTip is looked up on its own.
void TranslateForm(QWidget* form, const QString& langCode, const TTranslateSink& report);

// The sink of the program: a modal information box over parent per message.
TTranslateSink MessageBoxSink(QWidget* parent);

// The SetLanguage pattern of a window. When value names the language the
// window is in already (curLang), nothing happens and false is returned.
// Otherwise the window is walked with "RU" for ruRU and "EN" for any other
// value, then ownSteps runs with the new language (every value other than
// 0 means English), and true is returned. ownSteps stores CurLang where the
// window needs it and sets the texts that the window builds itself.
bool SetFormLanguage(QWidget* form, int32_t curLang, int32_t value, const TTranslateSink& report,
                     const std::function<void(TLang)>& ownSteps);

}  // namespace tarn2
