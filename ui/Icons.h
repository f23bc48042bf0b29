#pragma once
// The icons of the actions, menus and tool bar, and the application icon.
// They are scalable images compiled into the program (":/icons/..."), drawn
// on a 24 x 24 grid. The sizes the window draws come pre-rendered (see
// BakedIcons.h); other sizes are read through Qt's SVG image plugin.
#include <QIcon>
#include <QString>
#include <functional>

#include "i18n/Lang.h"

namespace tarn2 {

enum TIcon : int {
  iconOpen,           // ActionOpen
  iconSave,           // ActionSave
  iconSaveAs,         // ActionSaveAs
  iconReport,         // ActionReport
  iconCloseFile,      // ActionCloseFile
  iconExit,           // ActionExit
  iconRead,           // ActionRead
  iconMatNames,       // ActionMatNames
  iconMatCoeffs,      // ActionMatCoeffs
  iconClock,          // ActionClock
  iconSetSkin,        // ActionSetSkin
  iconHelp,           // ActionHelp
  iconAbout,          // ActionAbout
  iconCopyTable,      // ActionCopyTable
  iconCopySelected,   // ActionCopySelected
  iconReportSel,      // ActionReportSel
  iconRemove,         // ActionRemove
  iconLangRu,         // smRU, and smLang while Russian is active
  iconLangEn,         // smEN, and smLang while English is active
  iconLanguage,       // smLang before a language is known
  iconApp,            // the windows and the task bar
  iconUndoDelete,     // ActionUndoDelete
  iconApply,          // the coefficient editor's ActionSave
  iconWriteDevice,    // the names editor's ActionSave
  iconClear,          // the coefficient editor's ActionDefault
  iconResetNames,     // the names editor's ActionDefault
  iconRestoreBackup,  // the editors' ActionRestore
  iconChart,          // ActionChart
  iconExport,         // ActionExport
  iconCount
};

// Registers the compiled-in images; the library is static, so this is not
// automatic. Safe to call more than once; the functions below call it.
void InitResources();

// Resource path of an icon, e.g. ":/icons/open.svg"; empty when out of range.
QString IconPath(TIcon id);

// The icon; a null icon for an id out of range.
QIcon ActionIcon(TIcon id);

// An icon that load makes the first time it is drawn or measured.
QIcon DeferredIcon(std::function<QIcon()> load);

// The icon of a window component by its name ("ActionOpen", "smRU", ...);
// a null icon for a name without one.
QIcon ActionIconByName(const QString& objectName);

// The icon that the language sub-menu shows for lang: English for enUS,
// Russian for any other value (as LangIndex reads it).
QIcon LangIcon(TLang lang);

}  // namespace tarn2
