; The peer installer of the side-by-side benchmarks: the same suite, put where /D= says,
; with the same uninstall key and the same three links as LumoraSetup.exe, made the way
; such an installer usually is (Modern UI pages: welcome, folder, progress).
; bench/tools/make_peer.py passes:
;   TARGET      amd64-unicode or x86-unicode
;   COMPRESSOR  zlib (deflate, as our archive) or lzma
;   SUITE       the unpacked suite
;   EXTRA       an include with the suite's empty folders and its entry list
;   OUTFILE, VERSION, MAJOR, MINOR, FORUM

Unicode true
Target ${TARGET}
!if ${COMPRESSOR} == lzma
  SetCompressor /SOLID lzma
!else
  SetCompressor ${COMPRESSOR}
!endif

!include MUI2.nsh
!include FileFunc.nsh

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora"

Name "VantorLumora"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
!if ${TARGET} == amd64-unicode
  InstallDir "$PROGRAMFILES64\VantorLumora"
!else
  InstallDir "$PROGRAMFILES\VantorLumora"
!endif

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "VantorLumora"
  !if ${TARGET} == amd64-unicode
    SetRegView 64
  !endif
  StrCpy $R9 0
  IfFileExists "$INSTDIR\*.*" +2
    StrCpy $R9 1

  SetOutPath "$INSTDIR"
  File /r "${SUITE}/*"
  !include "${EXTRA}"

  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,-0"
  WriteRegStr HKLM "${KEY}" "DisplayName" "VantorLumora"
  WriteRegStr HKLM "${KEY}" "AppPath" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "Lumora网络工作室"
  WriteRegStr HKLM "${KEY}" "URLInfoAbout" "${FORUM}"
  WriteRegStr HKLM "${KEY}" "HelpLink" "${FORUM}"
  WriteRegStr HKLM "${KEY}" "URLUpdateInfo" "${FORUM}/box"
  WriteRegDWORD HKLM "${KEY}" "EstimatedSize" $R0
  WriteRegStr HKLM "${KEY}" "InstallDate" "$2$1$0"
  WriteRegDWORD HKLM "${KEY}" "MajorVersion" ${MAJOR}
  WriteRegDWORD HKLM "${KEY}" "MinorVersion" ${MINOR}
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR\"
  WriteRegDWORD HKLM "${KEY}" "VersionMajor" ${MAJOR}
  WriteRegDWORD HKLM "${KEY}" "VersionMinor" ${MINOR}
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegMultiStr /REGEDIT5 HKLM "${KEY}" "InstalledEntries" ${ENTRIES}
  WriteRegDWORD HKLM "${KEY}" "CreatedFolder" $R9

  SetShellVarContext current
  CreateShortcut "$DESKTOP\VantorLumora.lnk" "$INSTDIR\Lumora.exe"
  CreateDirectory "$STARTMENU\VantorLumora"
  CreateShortcut "$STARTMENU\VantorLumora\VantorLumora.lnk" "$INSTDIR\Lumora.exe"
  CreateShortcut "$STARTMENU\VantorLumora\卸载Lumora.lnk" "$INSTDIR\uninstall.exe"
  WriteRegMultiStr /REGEDIT5 HKLM "${KEY}" "InstalledLinks" ${LINKS}
SectionEnd
