; Setup for Zelmo. Installs the program and its sample equations into a folder of the user's
; choice (with its "VOK" subfolder), Unvok into the Windows folder, the shortcuts "Zelmo.lnk" in
; the Programs folder and on the desktop, and the uninstall entry, whose command starts Unvok
; with the installation folder. Runs silently with /S; /D=folder chooses the folder.
;
; The files packed are given as defines (paths on the building machine):
;   ZELMO_EXE, SAMPLE_EQN, SAMPLE_REF, UNVOK_EXE, OUTFILE; ZELMO_HLP (the help file) and
;   ZELMO_HTM (the same help as a page) if shipped.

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
; Unvok will remove it again: the same rules, and more of Setup's own (marked below).
!define MAX_FOLDER 245  ; Setup's own: "\Zelmo.exe" appended still fits Unvok's 256-character paths
!define FILE_ATTRIBUTE_DIRECTORY 0x10
!define FILE_ATTRIBUTE_REPARSE_POINT 0x400
!define CP_ACP 0
!define WC_NO_BEST_FIT_CHARS 0x400
!define FILE_READ_ATTRIBUTES 0x80
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
!define FILE_FLAGS_OPEN_ITSELF 0x02200000  ; FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT

; In: $9, a path. Out: $8, which file or folder is there ("volume:high index:low index", the
; same for the same folder whatever the drive letter, link or spelling), and $7, its final path
; (links resolved, "\\?\C:\..."); each "" when it cannot be opened or the system cannot tell.
Function EntryFacts
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $8 ""
  StrCpy $7 ""
  System::Call 'kernel32::CreateFileW(w r9, i ${FILE_READ_ATTRIBUTES}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i ${FILE_FLAGS_OPEN_ITSELF}, p 0) p .r0'
  IntCmp $0 -1 done
  System::Alloc 52  ; BY_HANDLE_FILE_INFORMATION
  Pop $1
  System::Call 'kernel32::GetFileInformationByHandle(p r0, p r1) i .r2'
  IntCmp $2 0 freed
  System::Call '*$1(i, i, i, i, i, i, i, i .r2, i, i, i, i .r3, i .r4)'
  StrCpy $8 "$2:$3:$4"
  freed:
  System::Free $1
  System::Call 'kernel32::GetFinalPathNameByHandleW(p r0, w .r7, i ${NSIS_MAX_STRLEN}, i 0) i .r2'
  IntCmp $2 0 noFinal
  IntCmp $2 ${NSIS_MAX_STRLEN} noFinal 0 noFinal
  Goto closed
  noFinal:
    StrCpy $7 ""
  closed:
  System::Call 'kernel32::CloseHandle(p r0)'
  done:
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; In: $9, a text. Out: $8, "" when the system's ANSI code page spells it exactly (no character
; replaced by a default or a look-alike), else "inexact". Unvok refuses any other folder.
Function SpelledExactly
  Push $0
  Push $1
  Push $2
  StrCpy $8 "inexact"
  System::Call 'kernel32::WideCharToMultiByte(i ${CP_ACP}, i ${WC_NO_BEST_FIT_CHARS}, w r9, i -1, m .r0, i ${NSIS_MAX_STRLEN}, p 0, *i .r1) i .r2'
  IntCmp $2 0 done
  IntCmp $1 0 0 done done
  StrCpy $8 ""
  done:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; In: $R0, a folder as given. Out: $R1, why it is refused ("" when it is not); $R2, the folder
; made absolute and long ("." and ".." resolved, short names spelled out), without a trailing
; backslash.
Function CheckInstallFolder
  Push $0
  Push $1
  Push $2
  Push $3
  Push $7
  Push $8
  Push $9
  StrCpy $R1 ""
  StrCpy $R2 $R0
  StrCpy $R3 ""  ; the folder's identity, when it exists
  StrCpy $R4 ""  ; its final path

  ; Spelled exactly by the ANSI code page, as Unvok reads it.
  StrCpy $9 $R0
  Call SpelledExactly
  StrCmp $8 "" 0 inexact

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
  StrCpy $9 $R2
  Call SpelledExactly
  StrCmp $8 "" 0 inexact

  ; Every folder name as the system keeps it: none ends with a blank or a dot (which the
  ; system drops from the end of a path), none is empty, none holds a refused character.
  StrCpy $1 3
  StrCpy $3 "\"
  names:
    StrCpy $0 $R2 1 $1
    StrCmp $0 "" nameEnd
    StrCmp $0 "\" nameEnd
    StrCmp $0 ":" notExact
    StrCmp $0 "*" notExact
    StrCmp $0 "?" notExact
    StrCmp $0 '"' notExact
    StrCmp $0 "<" notExact
    StrCmp $0 ">" notExact
    StrCmp $0 "|" notExact
    StrCmp $0 "/" notExact
    StrCpy $3 $0
    IntOp $1 $1 + 1
    Goto names
  nameEnd:
    StrCmp $3 " " notExact
    StrCmp $3 "." notExact
    StrCmp $3 "\" notExact
    StrCmp $0 "" namesDone
    StrCpy $3 $0
    IntOp $1 $1 + 1
    Goto names
  namesDone:

  StrCpy $9 $R2
  Call EntryFacts
  StrCpy $R3 $8
  StrCpy $R4 $7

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
  ; Also no link shown as a plain folder: its final path is its parent's and its own name.
  ClearErrors
  FindFirst $0 $1 "$R2"
  IfErrors notFolder
  FindClose $0
  StrLen $2 $R2
  parent:
    IntOp $2 $2 - 1
    StrCpy $0 $R2 1 $2
    StrCmp $0 "\" 0 parent
  IntCmp $2 2 0 +2 +2
    IntOp $2 $2 + 1  ; a drive's root keeps its backslash
  StrCpy $9 $R2 $2
  Call EntryFacts
  StrCmp $7 "" ownFolder  ; a system without final paths has no links but reparse points
  StrCpy $0 $7 1 -1
  StrCmp $0 "\" +2
    StrCpy $7 "$7\"
  StrCmpS $R4 "$7$1" ownFolder notFolder
  ownFolder:

  ; Setup's own: an existing folder is empty or holds an earlier installation and nothing else:
  ; Zelmo's own files and its "VOK" folder, each the folder's own entry, not a link.
  ClearErrors
  FindFirst $0 $1 "$R2\*.*"
  IfErrors done
  next:
    StrCmp $1 "" entriesDone
    StrCmp $1 "." skip
    StrCmp $1 ".." skip
    StrCmp $1 "Zelmo.exe" file
    StrCmp $1 "Zelmo.hlp" file
    StrCmp $1 "Zelmo.htm" file  ; the help as a page, for systems without the help viewer
    StrCmp $1 "Unvok.exe" file
    StrCmp $1 "VOK.eqn" file
    StrCmp $1 "VOK.ref" file
    StrCmp $1 "VOK" folder other
  file:
    StrCpy $2 0
    Goto own
  folder:
    StrCpy $2 ${FILE_ATTRIBUTE_DIRECTORY}
  own:
    System::Call 'kernel32::GetFileAttributes(t "$R2\$1") i .r3'
    IntOp $3 $3 & 0x410  ; a folder or a link
    IntCmp $3 $2 0 other other
    StrCpy $9 "$R2\$1"
    Call EntryFacts
    StrCmp $R4 "" skip  ; a system without final paths
    StrCmpS $7 "$R4\$1" skip other
  skip:
    FindNext $0 $1
    Goto next
  other:
    FindClose $0
    StrCpy $R1 "The folder holds more than an earlier installation of Zelmo. Choose a new or an empty folder."
    Goto done
  entriesDone:
    FindClose $0
    Goto done

  inexact:
    StrCpy $R1 "The folder's name has characters that this system's code page cannot spell exactly. Choose a folder named otherwise."
    Goto done
  notExact:
    StrCpy $R1 'A folder name of the path ends with a blank or a dot, is empty, or holds one of : * ? " < > | /. Choose a folder named otherwise.'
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
  Pop $9
  Pop $8
  Pop $7
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Sets $R1 when $R2 is the folder on the stack or lies above it: by the path (both get a
; trailing backslash, so "C:\Prog" is never taken for the beginning of "C:\Program Files") and,
; when $R2 exists, by identity ($R3): the folder on the stack and every one above it, by its
; path and by its final path, whatever drive letter, link or case led to $R2.
Function RefuseFolderAndAbove
  Exch $0
  Push $1
  Push $2
  Push $7
  Push $8
  Push $9
  StrCmp $0 "" done
  StrCpy $1 $0 1 -1
  StrCmp $1 "\" +2
    StrCpy $0 "$0\"
  StrLen $1 "$R2\"
  StrCpy $2 $0 $1
  StrCmp $2 "$R2\" refused
  StrCmp $R3 "" done
  StrLen $1 $0
  IntCmp $1 3 +3 +3
    IntOp $1 $1 - 1
    StrCpy $0 $0 $1
  Push $0
  Call IsTargetOrAbove
  StrCmp $1 "" 0 refused
  StrCpy $9 $0
  Call EntryFacts
  StrCpy $1 $7 4
  StrCmp $1 "\\?\" 0 done  ; other forms ("\\?\UNC\") are left
  StrCpy $1 $7 1 5
  StrCmp $1 ":" 0 done
  StrCpy $1 $7 "" 4
  Push $1
  Call IsTargetOrAbove
  StrCmp $1 "" done refused
  refused:
    StrCpy $R1 "That is a folder of the system or of the user, or one above it. Choose a folder of Zelmo's own."
  done:
  Pop $9
  Pop $8
  Pop $7
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; In: a path on the stack, without a trailing backslash but a root's. Out: $1, "same" when that
; folder or one above it is the folder of identity $R3, else "".
Function IsTargetOrAbove
  Exch $0
  Push $2
  Push $7
  Push $8
  Push $9
  StrCpy $1 ""
  walk:
    StrCpy $9 $0
    Call EntryFacts
    StrCmp $8 "" +2
    StrCmp $8 $R3 same
    StrLen $2 $0
    IntCmp $2 3 done done  ; a drive's root is the last
    back:
      IntOp $2 $2 - 1
      IntCmp $2 2 root root
      StrCpy $9 $0 1 $2
      StrCmp $9 "\" 0 back
      StrCpy $0 $0 $2
      Goto walk
    root:
      StrCpy $0 $0 3
      Goto walk
  same:
    StrCpy $1 "same"
  done:
  Pop $9
  Pop $8
  Pop $7
  Pop $2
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
  ; The same help as a page, which Help Topics opens in the browser where there is no help
  ; viewer. Beside the program, where Unvok's removal of the folder's files takes it too.
!ifdef ZELMO_HTM
  File "/oname=Zelmo.htm" "${ZELMO_HTM}"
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
