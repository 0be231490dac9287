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

Page directory
Page instfiles

; Unvok deletes every file directly in the installation folder. So the folder must be new, empty
; or an earlier installation of Zelmo, and never a drive's root or the Windows folder.
; Leaves "ok" or "bad" on the stack.
Function CheckInstallFolder
  Push $0
  Push $1
  StrLen $0 "$INSTDIR"
  IntCmp $0 3 bad bad
  StrCmp "$INSTDIR" "$WINDIR" bad
  IfFileExists "$INSTDIR\Zelmo.exe" ok
  ClearErrors
  FindFirst $0 $1 "$INSTDIR\*.*"
  IfErrors ok                      ; the folder does not exist yet
  next:
    StrCmp $1 "" empty
    StrCmp $1 "." skip
    StrCmp $1 ".." skip
    FindClose $0
    Goto bad
  skip:
    FindNext $0 $1
    Goto next
  empty:
    FindClose $0
  ok:
    Pop $1
    Pop $0
    Push "ok"
    Return
  bad:
    Pop $1
    Pop $0
    Push "bad"
FunctionEnd

Function .onVerifyInstDir
  Call CheckInstallFolder
  Pop $0
  StrCmp $0 "ok" +2
  Abort
FunctionEnd

Function .onInit
  ; No page checks the folder of a silent run: refuse it here, with exit code 2.
  IfSilent 0 done
  Call CheckInstallFolder
  Pop $0
  StrCmp $0 "ok" done
  SetErrorLevel 2
  Quit
  done:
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
