; The Windows installer of TARN-2.Connect, made by scripts/package-windows:
;   makensis -DVERSION=x.y.z -DSTAGE=folder -DICON=file.ico -DOUTFILE=file tarn2-connect.nsi
; STAGE holds the installed tree (bin\ with the programs, DLLs and Qt
; plug-ins, share\ with the manual). A 64-bit installer: it installs into
; the 64-bit Program Files and registry.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define APP "TARN-2.Connect"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\bin\tarn2-connect.exe"

  ; Archive files open in the program.
  WriteRegStr HKCR ".tarn2" "" "TARN2Connect.Archive"
  WriteRegStr HKCR "TARN2Connect.Archive" "" "TARN-2 archive"
  WriteRegStr HKCR "TARN2Connect.Archive\DefaultIcon" "" "$INSTDIR\bin\tarn2-connect.exe,0"
  WriteRegStr HKCR "TARN2Connect.Archive\shell\open\command" "" '"$INSTDIR\bin\tarn2-connect.exe" "%1"'

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Quorvel"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\bin\tarn2-connect.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a folder the user chose may hold
; other files, which stay.
Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$SMPROGRAMS\${APP}.lnk"
  ReadRegStr $0 HKCR ".tarn2" ""
  StrCmp $0 "TARN2Connect.Archive" 0 +2
    DeleteRegKey HKCR ".tarn2"
  DeleteRegKey HKCR "TARN2Connect.Archive"
  DeleteRegKey HKLM "${UNINST_KEY}"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
