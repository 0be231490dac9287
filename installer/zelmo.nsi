; Setup for Zelmo. Installs the program and its sample equations into a folder of the user's
; choice (with its "VOK" subfolder), Unvok into the Windows folder, the shortcuts "Zelmo.lnk" in
; the Programs folder and on the desktop, and the uninstall entry, whose command starts Unvok
; with the installation folder. Runs silently with /S; /D=folder chooses the folder.
;
; The files packed are given as defines (paths on the building machine):
;   ZELMO_EXE, SAMPLE_EQN, SAMPLE_REF, UNVOK_EXE, OUTFILE; ZELMO_HLP (the help file) if shipped.

!ifndef ZELMO_EXE
  !error "zelmo.nsi needs /DZELMO_EXE=path"
!endif
!ifndef SAMPLE_EQN
  !error "zelmo.nsi needs /DSAMPLE_EQN=path"
!endif
!ifndef SAMPLE_REF
  !error "zelmo.nsi needs /DSAMPLE_REF=path"
!endif
!ifndef UNVOK_EXE
  !error "zelmo.nsi needs /DUNVOK_EXE=path"
!endif
!ifndef OUTFILE
  !error "zelmo.nsi needs /DOUTFILE=path"
!endif

!define UNINSTALL_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Zelmo"

Name "Zelmo"
Caption "Zelmo Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Zelmo"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show

Page directory "" "" LeaveDirectoryPage
Page instfiles

; Unvok deletes every file directly in the installation folder, so it removes only a folder
; that passes its checks (uninstaller/unvok.cpp, TakeTargetFolder). Setup installs only where
; Unvok will remove it again: the same rules, and two more of Setup's own (marked below).
!define MAX_FOLDER 245  ; Setup's own: "\Zelmo.exe" appended still fits Unvok's 256-byte paths
!define FILE_ATTRIBUTE_DIRECTORY 0x10
!define FILE_ATTRIBUTE_REPARSE_POINT 0x400

; In: $R0, a folder as given. Out: $R1, why it is refused ("" when it is not); $R2, the folder
; made absolute and long ("." and ".." resolved, short names spelled out), without a trailing
; backslash.
Function CheckInstallFolder
  Push $0
  Push $1
  Push $2
  StrCpy $R1 ""
  StrCpy $R2 $R0

  ; A drive letter, a colon and a backslash: nothing relative to a current folder.
  StrCpy $0 $R0 1
  StrCpy $1 "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
  letter:
    StrCpy $2 $1 1
    StrCmp $2 "" notFull
    StrCmp $2 $0 letterFound  ; StrCmp ignores case
    StrCpy $1 $1 "" 1
    Goto letter
  letterFound:
  StrCpy $0 $R0 2 1
  StrCmp $0 ":\" 0 notFull

  System::Call 'kernel32::GetFullPathName(t R0, i ${NSIS_MAX_STRLEN}, t .r0, i 0) i .r1'
  IntCmp $1 0 tooLong
  IntCmp $1 ${NSIS_MAX_STRLEN} tooLong 0 tooLong
  StrCpy $R2 $0
  System::Call 'kernel32::GetLongPathName(t R2, t .r0, i ${NSIS_MAX_STRLEN}) i .r1'
  IntCmp $1 0 made        ; nothing of that name yet: the full path as it is
  IntCmp $1 ${NSIS_MAX_STRLEN} tooLong 0 tooLong
  StrCpy $R2 $0
  made:
  StrLen $1 $R2
  IntCmp $1 3 root root
  StrCpy $0 $R2 1 -1
  StrCmp $0 "\" 0 +3
    IntOp $1 $1 - 1
    StrCpy $R2 $R2 $1
  IntCmp $1 ${MAX_FOLDER} 0 0 tooLong

  ; The system's and the user's folders, and every folder above one of them.
  !macro RefuseFolderAndAbove FOLDER
    Push "${FOLDER}"
    Call RefuseFolderAndAbove
  !macroend
  !insertmacro RefuseFolderAndAbove "$WINDIR"
  !insertmacro RefuseFolderAndAbove "$SYSDIR"
  !insertmacro RefuseFolderAndAbove "$WINDIR\System32"
  !insertmacro RefuseFolderAndAbove "$PROGRAMFILES"
  !insertmacro RefuseFolderAndAbove "$PROGRAMFILES64"
  !insertmacro RefuseFolderAndAbove "$COMMONFILES"
  !insertmacro RefuseFolderAndAbove "$COMMONFILES64"
  !insertmacro RefuseFolderAndAbove "$PROFILE"
  SetShellVarContext all
  !insertmacro RefuseFolderAndAbove "$DESKTOP"
  !insertmacro RefuseFolderAndAbove "$DOCUMENTS"
  !insertmacro RefuseFolderAndAbove "$STARTMENU"
  !insertmacro RefuseFolderAndAbove "$SMPROGRAMS"
  !insertmacro RefuseFolderAndAbove "$APPDATA"
  SetShellVarContext current
  !insertmacro RefuseFolderAndAbove "$DESKTOP"
  !insertmacro RefuseFolderAndAbove "$DOCUMENTS"
  !insertmacro RefuseFolderAndAbove "$STARTMENU"
  !insertmacro RefuseFolderAndAbove "$SMPROGRAMS"
  !insertmacro RefuseFolderAndAbove "$APPDATA"
  !insertmacro RefuseFolderAndAbove "$LOCALAPPDATA"
  StrCmp $R1 "" 0 done

  ; A folder of its own, not a file nor a link (a reparse point), when it is there at all.
  System::Call 'kernel32::GetFileAttributes(t R2) i .r0'
  IntCmp $0 -1 done
  IntOp $1 $0 & ${FILE_ATTRIBUTE_DIRECTORY}
  IntCmp $1 0 notFolder
  IntOp $1 $0 & ${FILE_ATTRIBUTE_REPARSE_POINT}
  IntCmp $1 0 0 notFolder notFolder

  ; Setup's own: an existing folder is empty or holds an earlier installation.
  System::Call 'kernel32::GetFileAttributes(t "$R2\Zelmo.exe") i .r0'
  IntCmp $0 -1 checkEmpty
  IntOp $1 $0 & 0x410  ; a folder or a link
  IntCmp $1 0 done
  checkEmpty:
  ClearErrors
  FindFirst $0 $1 "$R2\*.*"
  IfErrors done
  next:
    StrCmp $1 "" emptyFolder
    StrCmp $1 "." skip
    StrCmp $1 ".." skip
    FindClose $0
    StrCpy $R1 "The folder holds other files. Choose a new or an empty folder."
    Goto done
  skip:
    FindNext $0 $1
    Goto next
  emptyFolder:
    FindClose $0
    Goto done

  notFull:
    StrCpy $R1 "Give the whole path of a folder: a drive letter, a colon and a backslash, then the folder."
    Goto done
  tooLong:
    StrCpy $R1 "The folder's path is too long: at most ${MAX_FOLDER} characters."
    Goto done
  root:
    StrCpy $R1 "A drive's root cannot hold Zelmo. Choose a folder of its own."
    Goto done
  notFolder:
    StrCpy $R1 "That is not a folder of its own (a file, or a link to another folder)."
  done:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Sets $R1 when $R2 is the folder on the stack or lies above it. Both get a trailing backslash,
; so "C:\Prog" is never taken for the beginning of "C:\Program Files".
Function RefuseFolderAndAbove
  Exch $0
  Push $1
  Push $2
  StrCmp $0 "" done
  StrCpy $1 $0 1 -1
  StrCmp $1 "\" +2
    StrCpy $0 "$0\"
  StrLen $1 "$R2\"
  StrCpy $2 $0 $1
  StrCmp $2 "$R2\" 0 done
    StrCpy $R1 "That is a folder of the system or of the user, or one above it. Choose a folder of Zelmo's own."
  done:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; $R0 := the folder asked for with /D= (the rest of the command line, as NSIS takes it), else
; $INSTDIR. NSIS puts its default folder in place of a /D= folder it cannot take: that must
; not pass for the folder asked for.
Function FolderAsked
  Push $0
  Push $1
  Push $2
  StrCpy $R0 $INSTDIR
  System::Call 'kernel32::GetCommandLine() t .r0'
  StrLen $1 $0
  search:
    IntOp $1 $1 - 1
    IntCmp $1 0 done done
    StrCpy $2 $0 4 $1
    StrCmpS $2 " /D=" 0 search
  IntOp $1 $1 + 4
  StrCpy $R0 $0 "" $1
  done:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function .onInit
  Call FolderAsked
  Call CheckInstallFolder
  StrCmp $R1 "" accepted
  ; No page checks the folder of a silent run: refuse it here, with exit code 2.
  IfSilent 0 +3
    SetErrorLevel 2
    Quit
  MessageBox MB_OK|MB_ICONEXCLAMATION "Zelmo cannot be installed in$\r$\n$R0$\r$\n$\r$\n$R1"
  StrCpy $INSTDIR $R0  ; the directory page shows what was asked, to be chosen again
  Return
  accepted:
  StrCpy $INSTDIR $R2
FunctionEnd

; The folder chosen on the page: refused with a message, or taken absolute and long.
Function LeaveDirectoryPage
  StrCpy $R0 $INSTDIR
  Call CheckInstallFolder
  StrCmp $R1 "" accepted
  MessageBox MB_OK|MB_ICONEXCLAMATION "Zelmo cannot be installed in$\r$\n$R0$\r$\n$\r$\n$R1"
  Abort
  accepted:
  StrCpy $INSTDIR $R2
FunctionEnd

Section "Zelmo"
  SetOutPath "$INSTDIR"
  File "/oname=Zelmo.exe" "${ZELMO_EXE}"
!ifdef ZELMO_HLP
  File "/oname=Zelmo.hlp" "${ZELMO_HLP}"
!endif
  ; The sample library is where the user's own equations go: never overwrite it.
  SetOverwrite off
  File "/oname=VOK.eqn" "${SAMPLE_EQN}"
  File "/oname=VOK.ref" "${SAMPLE_REF}"
  SetOverwrite on
  CreateDirectory "$INSTDIR\VOK"

  SetOutPath "$WINDIR"
  File "/oname=Unvok.exe" "${UNVOK_EXE}"

  ; The shortcuts start Zelmo in its own folder.
  SetOutPath "$INSTDIR"
  SetShellVarContext current
  CreateShortcut "$SMPROGRAMS\Zelmo.lnk" "$INSTDIR\Zelmo.exe"
  CreateShortcut "$DESKTOP\Zelmo.lnk" "$INSTDIR\Zelmo.exe"

  ; Unvok skips the first character of its argument and takes the rest as the folder.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zelmo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$WINDIR\Unvok.exe" /$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zelmo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Brenhold"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd
