; The Windows installer of TARN-2.Connect, made by scripts/package-windows:
;   makensis -DVERSION=x.y.z -DSTAGE=folder -DICON=file.ico -DOUTFILE=file tarn2-connect.nsi
; STAGE holds the installed tree (bin\ with the programs, DLLs and Qt
; plug-ins, Help\ under bin\ with the compiled manual when the build made
; it, share\ with the HTML manual). A 64-bit installer: it installs into the
; 64-bit Program Files and registry.
;
; Two ways to install: for all users (Program Files, entries under HKLM,
; needs an administrator) or just for the current user
; (%LOCALAPPDATA%\Programs, entries under HKCU, no elevation). An
; administrator is offered both, anyone else gets the second. Silent:
;   setup.exe /S                 for all users when an administrator runs it
;                                (a new version keeps the mode of the last),
;                                else just for the current user
;   setup.exe /S /CurrentUser    just for the current user
;   setup.exe /S /AllUsers       for all users, or a message and no install
;   setup.exe /S /D=C:\folder    into another folder (last on the line)
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "TARN-2.Connect"
!define EXE "tarn2-connect.exe"
!define PUBLISHER "Quorvel"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define PROGID "TARN2Connect.Archive"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
; A new version goes where the last one is, in its mode.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "$(ForAllUsers)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "$(JustForMe)"
; A setup refused for want of rights ends with a failure code, so that a
; silent install's caller sees it.
!define MULTIUSER_INIT_FUNCTIONQUIT QuitRefused
; The uninstaller finds its mode itself (un.onInit).
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
; Our own name at the foot of every page.
BrandingText "${APP} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RunProgram)"
!define MUI_FINISHPAGE_RUN_FUNCTION RunProgram

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages speak the system's language: Russian on a Russian system,
; English on any other (the first language inserted is the fallback).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString RunProgram ${LANG_RUSSIAN} "Запустить ${APP}"
LangString RunProgram ${LANG_ENGLISH} "Run ${APP}"
LangString SecProgram ${LANG_RUSSIAN} "${APP} (программа и руководство)"
LangString SecProgram ${LANG_ENGLISH} "${APP} (program and manual)"
LangString SecDesktop ${LANG_RUSSIAN} "Ярлык на рабочем столе"
LangString SecDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString ManualLink ${LANG_RUSSIAN} "Руководство пользователя"
LangString ManualLink ${LANG_ENGLISH} "User manual"
LangString UninstallLink ${LANG_RUSSIAN} "Удалить ${APP}"
LangString UninstallLink ${LANG_ENGLISH} "Uninstall ${APP}"
LangString ArchiveType ${LANG_RUSSIAN} "Архив прибора ТАРН-2"
LangString ArchiveType ${LANG_ENGLISH} "TARN-2 archive"
LangString ForAllUsers ${LANG_RUSSIAN} "Для всех пользователей: в Program Files, нужны права администратора"
LangString ForAllUsers ${LANG_ENGLISH} "For all users: into Program Files, needs an administrator"
LangString JustForMe ${LANG_RUSSIAN} "Только для меня: в свою папку, без прав администратора"
LangString JustForMe ${LANG_ENGLISH} "Just for me: into your own folder, no administrator needed"
; Said when /AllUsers is asked of a setup that runs without an
; administrator's rights.
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "$(AllUsersNotPossible)"
LangString AllUsersNotPossible ${LANG_RUSSIAN} "Установить ${APP} для всех пользователей может только администратор. Запустите установку от имени администратора или установите программу только для себя."
LangString AllUsersNotPossible ${LANG_ENGLISH} "Only an administrator can install ${APP} for all users. Run the setup as an administrator or install it just for yourself."
LangString UninstallNeedsAdmin ${LANG_RUSSIAN} "${APP} установлен для всех пользователей: удалить его может только администратор."
LangString UninstallNeedsAdmin ${LANG_ENGLISH} "${APP} is installed for all users: only an administrator can uninstall it."

; The setup program's own version, as Explorer's properties show it.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
!macro VERSION_KEYS LANGID DESCRIPTION
  VIAddVersionKey /LANG=${LANGID} "ProductName" "${APP}"
  VIAddVersionKey /LANG=${LANGID} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANGID} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANGID} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANGID} "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANGID} "LegalCopyright" "© ${PUBLISHER}"
  VIAddVersionKey /LANG=${LANGID} "OriginalFilename" "${APP}-${VERSION}-setup.exe"
!macroend
!insertmacro VERSION_KEYS ${LANG_ENGLISH} "${APP} setup"
!insertmacro VERSION_KEYS ${LANG_RUSSIAN} "Установка ${APP}"

; The manual of the installer's language: the compiled help when the build
; made it, else the HTML manual.
!if /FileExists "${STAGE}/bin/Help/Tarn2Help.chm"
  !define MANUAL_RU "bin\Help\Tarn2Help.chm"
  !define MANUAL_EN "bin\Help\Tarn2EngHelp.chm"
!else
  !define MANUAL_RU "share\tarn2-connect\manual\ru\index.html"
  !define MANUAL_EN "share\tarn2-connect\manual\en\index.html"
!endif

Function QuitRefused
  SetErrorLevel 5
  Quit
FunctionEnd

Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function RunProgram
  ; An installer that an administrator elevated would start the program
  ; elevated too: its window would then refuse files dragged from Explorer.
  ; Explorer starts it as the user who is logged in.
  ${If} $MultiUser.InstallMode == "AllUsers"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\bin\${EXE}"'
  ${Else}
    Exec '"$INSTDIR\bin\${EXE}"'
  ${EndIf}
FunctionEnd

Section "!$(SecProgram)" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start-menu folder of the install mode ($SMPROGRAMS follows it).
  ; Earlier versions put a single entry at the top of the Start menu.
  Delete "$SMPROGRAMS\${APP}.lnk"
  CreateDirectory "$SMPROGRAMS\${APP}"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\bin\${EXE}" "" "$INSTDIR\bin\${EXE}" 0
  ${If} $LANGUAGE = ${LANG_RUSSIAN}
    CreateShortcut "$SMPROGRAMS\${APP}\$(ManualLink).lnk" "$INSTDIR\${MANUAL_RU}"
  ${Else}
    CreateShortcut "$SMPROGRAMS\${APP}\$(ManualLink).lnk" "$INSTDIR\${MANUAL_EN}"
  ${EndIf}
  CreateShortcut "$SMPROGRAMS\${APP}\$(UninstallLink).lnk" "$INSTDIR\uninstall.exe" "" "$INSTDIR\uninstall.exe" 0

  ; Archive files open in the program: under HKLM for all users, under
  ; HKCU for one (SHCTX follows the install mode).
  WriteRegStr SHCTX "Software\Classes\.tarn2" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "$(ArchiveType)"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\bin\${EXE},0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\bin\${EXE}" "%1"'
  ; Explorer shows the new icon and verb without a new logon.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\bin\${EXE},0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  ; In KiB, as "Programs and Features" shows it: what this install put in
  ; its folder.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "$(SecDesktop)" SecDesktop
  CreateShortcut "$DESKTOP\${APP}.lnk" "$INSTDIR\bin\${EXE}" "" "$INSTDIR\bin\${EXE}" 0
SectionEnd

; The uninstaller undoes the install it belongs to: a per-user one when the
; current user's entry names its folder, else the one for all users.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    SetShellVarContext current
    Return
  ${EndIf}
  SetShellVarContext all
  ; Without the rights nothing could be removed, and the uninstaller would
  ; still end as if it had.
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(UninstallNeedsAdmin)" /SD IDOK
    SetErrorLevel 5
    Quit
  ${EndIf}
FunctionEnd

; Only what the installer put there: a folder the user chose may hold
; other files, which stay; so does the user's data in Documents.
Section "Uninstall"
  ; Both languages' names: the uninstaller may speak another language than
  ; the installer did.
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\Руководство пользователя.lnk"
  Delete "$SMPROGRAMS\${APP}\User manual.lnk"
  Delete "$SMPROGRAMS\${APP}\Удалить ${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$DESKTOP\${APP}.lnk"

  ReadRegStr $0 SHCTX "Software\Classes\.tarn2" ""
  ${If} $0 == "${PROGID}"
    DeleteRegKey SHCTX "Software\Classes\.tarn2"
  ${EndIf}
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey SHCTX "${UNINST_KEY}"

  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
