; Setup for Zelmo. Installs the program and its sample equations into a folder of the user's
; choice (with its "VOK" subfolder), Unvok into the Windows folder, the shortcuts "Zelmo.lnk" in
; the Programs folder and on the desktop, and the uninstall entry, whose command starts Unvok
; with the installation folder. Runs silently with /S; /D=folder chooses the folder.
;
; The files packed are given as defines (paths on the building machine):
;   ZELMO_EXE, SAMPLE_EQN, SAMPLE_REF, UNVOK_EXE, OUTFILE; ZELMO_HLP (the help file) and
;   ZELMO_HTM (the same help as a page) if shipped; HANDBOOK_DIR, the folder of the handbook's
;   equations and reference values files, if shipped.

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
!ifndef ZELMO_VERSION
  !error "zelmo.nsi needs /DZELMO_VERSION=text (the build's ZELMO_VERSION_TEXT)"
!endif
; Written last into the installation folder: Unvok takes a folder for an installation only with
; this file and Zelmo's own program in it.
!define MARKER_FILE "Zelmo.ins"

; ---------------------------------------------------------------------------------------------
; THE FILES SETUP INSTALLS into the installation folder, one line each: the name in the folder
; (a name in the subfolder as "VOK\name"), the file packed, and how an existing one is met:
;   REPLACE  written anew by every Setup;
;   KEEP     written only where there is none yet: it holds the user's own work.
; A file is added here and nowhere else: the check of an existing folder, the installation and
; the undoing of a failed one all read this table. (Unvok removes every file of the folder and
; of "VOK" whatever its name: it needs no list.)
!macro ZELMO_FILES DO
  !insertmacro ${DO} "Zelmo.exe" "${ZELMO_EXE}" REPLACE
!ifdef ZELMO_HLP
  !insertmacro ${DO} "Zelmo.hlp" "${ZELMO_HLP}" REPLACE
!endif
  ; The same help as a page, which Help Topics opens in the browser where there is no help
  ; viewer.
!ifdef ZELMO_HTM
  !insertmacro ${DO} "Zelmo.htm" "${ZELMO_HTM}" REPLACE
!endif
  !insertmacro ${DO} "VOK.eqn" "${SAMPLE_EQN}" KEEP
  !insertmacro ${DO} "VOK.ref" "${SAMPLE_REF}" KEEP
  ; The handbook: each subject's equations and reference values files, Setup's own.
!ifdef HANDBOOK_DIR
  !insertmacro ${DO} "STATICS.eqn" "${HANDBOOK_DIR}/STATICS.eqn" REPLACE
  !insertmacro ${DO} "STATICS.ref" "${HANDBOOK_DIR}/STATICS.ref" REPLACE
  !insertmacro ${DO} "MOTION.eqn" "${HANDBOOK_DIR}/MOTION.eqn" REPLACE
  !insertmacro ${DO} "MOTION.ref" "${HANDBOOK_DIR}/MOTION.ref" REPLACE
  !insertmacro ${DO} "ROTATION.eqn" "${HANDBOOK_DIR}/ROTATION.eqn" REPLACE
  !insertmacro ${DO} "ROTATION.ref" "${HANDBOOK_DIR}/ROTATION.ref" REPLACE
  !insertmacro ${DO} "GRAVITATION.eqn" "${HANDBOOK_DIR}/GRAVITATION.eqn" REPLACE
  !insertmacro ${DO} "GRAVITATION.ref" "${HANDBOOK_DIR}/GRAVITATION.ref" REPLACE
  !insertmacro ${DO} "WAVES.eqn" "${HANDBOOK_DIR}/WAVES.eqn" REPLACE
  !insertmacro ${DO} "WAVES.ref" "${HANDBOOK_DIR}/WAVES.ref" REPLACE
  !insertmacro ${DO} "FLUIDS.eqn" "${HANDBOOK_DIR}/FLUIDS.eqn" REPLACE
  !insertmacro ${DO} "FLUIDS.ref" "${HANDBOOK_DIR}/FLUIDS.ref" REPLACE
  !insertmacro ${DO} "HEAT.eqn" "${HANDBOOK_DIR}/HEAT.eqn" REPLACE
  !insertmacro ${DO} "HEAT.ref" "${HANDBOOK_DIR}/HEAT.ref" REPLACE
  !insertmacro ${DO} "GASES.eqn" "${HANDBOOK_DIR}/GASES.eqn" REPLACE
  !insertmacro ${DO} "GASES.ref" "${HANDBOOK_DIR}/GASES.ref" REPLACE
  !insertmacro ${DO} "ELECTRICITY.eqn" "${HANDBOOK_DIR}/ELECTRICITY.eqn" REPLACE
  !insertmacro ${DO} "ELECTRICITY.ref" "${HANDBOOK_DIR}/ELECTRICITY.ref" REPLACE
  !insertmacro ${DO} "MAGNETISM.eqn" "${HANDBOOK_DIR}/MAGNETISM.eqn" REPLACE
  !insertmacro ${DO} "MAGNETISM.ref" "${HANDBOOK_DIR}/MAGNETISM.ref" REPLACE
  !insertmacro ${DO} "OPTICS.eqn" "${HANDBOOK_DIR}/OPTICS.eqn" REPLACE
  !insertmacro ${DO} "OPTICS.ref" "${HANDBOOK_DIR}/OPTICS.ref" REPLACE
  !insertmacro ${DO} "MODERN.eqn" "${HANDBOOK_DIR}/MODERN.eqn" REPLACE
  !insertmacro ${DO} "MODERN.ref" "${HANDBOOK_DIR}/MODERN.ref" REPLACE
  !insertmacro ${DO} "MATERIALS.eqn" "${HANDBOOK_DIR}/MATERIALS.eqn" REPLACE
  !insertmacro ${DO} "MATERIALS.ref" "${HANDBOOK_DIR}/MATERIALS.ref" REPLACE
  !insertmacro ${DO} "CHEMISTRY.eqn" "${HANDBOOK_DIR}/CHEMISTRY.eqn" REPLACE
  !insertmacro ${DO} "CHEMISTRY.ref" "${HANDBOOK_DIR}/CHEMISTRY.ref" REPLACE
  !insertmacro ${DO} "FINANCE.eqn" "${HANDBOOK_DIR}/FINANCE.eqn" REPLACE
  !insertmacro ${DO} "FINANCE.ref" "${HANDBOOK_DIR}/FINANCE.ref" REPLACE
!endif
!macroend
; ---------------------------------------------------------------------------------------------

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
!define MAX_FOLDER 239  ; Setup's own: "\GRAVITATION.eqn", its longest file name, appended still fits Unvok's 256-character paths
!define FILE_ATTRIBUTE_DIRECTORY 0x10
!define FILE_ATTRIBUTE_REPARSE_POINT 0x400
!define CP_ACP 0
!define WC_NO_BEST_FIT_CHARS 0x400
!define FILE_READ_ATTRIBUTES 0x80
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
!define FILE_FLAGS_OPEN_ITSELF 0x02200000  ; FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT

; In: $9, a path. Out: $8, which file or folder is there ("volume:high index:low index", the
; same for the same folder whatever the drive letter, link or spelling), $7, its final path
; (links resolved, "\\?\C:\..."), and $6, how many names the file has (more than one: hard
; links); each "" when it cannot be opened or the system cannot tell.
Function EntryFacts
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $8 ""
  StrCpy $7 ""
  StrCpy $6 ""
  System::Call 'kernel32::CreateFileW(w r9, i ${FILE_READ_ATTRIBUTES}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i ${FILE_FLAGS_OPEN_ITSELF}, p 0) p .r0'
  IntCmp $0 -1 done
  System::Alloc 52  ; BY_HANDLE_FILE_INFORMATION
  Pop $1
  System::Call 'kernel32::GetFileInformationByHandle(p r0, p r1) i .r2'
  IntCmp $2 0 freed
  System::Call '*$1(i, i, i, i, i, i, i, i .r2, i, i, i .r6, i .r3, i .r4)'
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
  Push $6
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

  ; The system's and the user's folders, and every folder above one of them: the same list as
  ; Unvok's (uninstaller/unvok.cpp, wellKnownFolders and knownFolders).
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
  !insertmacro RefuseFolderAndAbove "$TEMP"
  !macro RefuseShellFolders
    !insertmacro RefuseFolderAndAbove "$DESKTOP"
    !insertmacro RefuseFolderAndAbove "$DOCUMENTS"
    !insertmacro RefuseFolderAndAbove "$PICTURES"
    !insertmacro RefuseFolderAndAbove "$MUSIC"
    !insertmacro RefuseFolderAndAbove "$VIDEOS"
    !insertmacro RefuseFolderAndAbove "$FAVORITES"
    !insertmacro RefuseFolderAndAbove "$TEMPLATES"
    !insertmacro RefuseFolderAndAbove "$STARTMENU"
    !insertmacro RefuseFolderAndAbove "$SMPROGRAMS"
    !insertmacro RefuseFolderAndAbove "$SMSTARTUP"
    !insertmacro RefuseFolderAndAbove "$ADMINTOOLS"
    !insertmacro RefuseFolderAndAbove "$APPDATA"
  !macroend
  SetShellVarContext all
  !insertmacro RefuseShellFolders
  SetShellVarContext current
  !insertmacro RefuseShellFolders
  !insertmacro RefuseFolderAndAbove "$LOCALAPPDATA"
  !insertmacro RefuseFolderAndAbove "$RECENT"
  !insertmacro RefuseFolderAndAbove "$SENDTO"
  !insertmacro RefuseFolderAndAbove "$NETHOOD"
  !insertmacro RefuseFolderAndAbove "$PRINTHOOD"
  !insertmacro RefuseFolderAndAbove "$COOKIES"
  !insertmacro RefuseFolderAndAbove "$HISTORY"
  !insertmacro RefuseFolderAndAbove "$INTERNET_CACHE"
  !insertmacro RefuseFolderAndAbove "$CDBURN_AREA"
  ; Those only an id names (since Windows Vista): downloads, public, public downloads, saved
  ; games, contacts, links, searches, local application data (low), the user's programs, all
  ; profiles.
  !macro RefuseKnownFolder ID
    StrCpy $2 ""
    System::Call 'shell32::SHGetKnownFolderPath(g "${ID}", i 0, p 0, *p .r0) i .r1'
    StrCmp $1 0 0 +2
      System::Call 'kernel32::lstrcpynW(w .r2, p r0, i ${NSIS_MAX_STRLEN})'
    StrCmp $1 "error" +2
      System::Call 'ole32::CoTaskMemFree(p r0)'
    !insertmacro RefuseFolderAndAbove "$2"
  !macroend
  !insertmacro RefuseKnownFolder "{374DE290-123F-4565-9164-39C4925E467B}"
  !insertmacro RefuseKnownFolder "{DFDF76A2-C82A-4D63-906A-5644AC457385}"
  !insertmacro RefuseKnownFolder "{3D644C9B-1FB8-4F30-9B45-F670235F79C0}"
  !insertmacro RefuseKnownFolder "{4C5C32FF-BB9D-43B0-B5B4-2D72E54EAAA4}"
  !insertmacro RefuseKnownFolder "{56784854-C6CB-462B-8169-88E350ACB882}"
  !insertmacro RefuseKnownFolder "{BFB9D5E0-C6A9-404C-B2B2-AE6DB6AF4968}"
  !insertmacro RefuseKnownFolder "{7D1D3A04-DEBB-4115-95CF-2F29DA2920DA}"
  !insertmacro RefuseKnownFolder "{A520A1A4-1780-4FF6-BD18-167343C5AF16}"
  !insertmacro RefuseKnownFolder "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}"
  !insertmacro RefuseKnownFolder "{0762D272-C50A-4BB0-A382-697DCD729B80}"
  StrCmp $R1 "" 0 done
  ; Nothing inside the Windows folder: every folder there is the system's.
  Call RefuseInsideWindows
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
    !macro IsInstalledName NAME SOURCE MODE
      StrCmp $1 "${NAME}" file
    !macroend
    !insertmacro ZELMO_FILES IsInstalledName
    StrCmp $1 "${MARKER_FILE}" file
    StrCmp $1 "Unvok.exe" file
    StrCmp $1 "VOK" folder other
  file:
    StrCpy $2 0
    Goto own
  folder:
    StrCpy $2 ${FILE_ATTRIBUTE_DIRECTORY}
  own:
    System::Call 'kernel32::GetFileAttributes(t "$R2\$1") i .r3'
    IntOp $3 $3 & 0x410  ; a folder or a link
    IntOp $6 $3 & ${FILE_ATTRIBUTE_REPARSE_POINT}
    IntCmp $6 0 0 linked linked
    IntCmp $3 $2 0 other other
    StrCpy $9 "$R2\$1"
    Call EntryFacts
    ; A file with a second name (a hard link) would be written for both: refused like a link.
    IntCmp $2 0 0 ownName ownName
    StrCmp $6 "" ownName
    IntCmp $6 1 ownName ownName linked
    ownName:
    StrCmp $R4 "" skip  ; a system without final paths
    StrCmpS $7 "$R4\$1" skip linked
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
    Goto done
  linked:
    FindClose $0
    StrCpy $R1 "A file of the earlier installation is a link or has more than one name. Setup writes through no link: remove it, or choose a new folder."
  done:
  Pop $9
  Pop $8
  Pop $7
  Pop $6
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
  Push $6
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
  Pop $6
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Sets $R1 when $R2 lies inside the Windows folder: by the path and, by identity, along $R2's
; path and its final path ($R4), whatever drive letter, link or case led to it.
Function RefuseInsideWindows
  Push $1
  Push $2
  Push $6
  Push $7
  Push $8
  Push $9
  Push $R3
  StrLen $1 "$WINDIR\"
  StrCpy $2 "$R2\" $1
  StrCmp $2 "$WINDIR\" refused
  StrCpy $9 $WINDIR
  Call EntryFacts
  StrCmp $8 "" done
  StrCpy $R3 $8  ; IsTargetOrAbove looks for the folder of identity $R3: here the Windows folder
  Push $R2
  Call IsTargetOrAbove
  StrCmp $1 "" 0 refused
  StrCpy $1 $R4 4
  StrCmp $1 "\\?\" 0 done
  StrCpy $1 $R4 1 5
  StrCmp $1 ":" 0 done
  StrCpy $1 $R4 "" 4
  Push $1
  Call IsTargetOrAbove
  StrCmp $1 "" done refused
  refused:
    StrCpy $R1 "That folder lies inside the Windows folder, which holds the system's own. Choose a folder of Zelmo's own."
  done:
  Pop $R3
  Pop $9
  Pop $8
  Pop $7
  Pop $6
  Pop $2
  Pop $1
FunctionEnd

; In: a path on the stack, without a trailing backslash but a root's. Out: $1, "same" when that
; folder or one above it is the folder of identity $R3, else "".
Function IsTargetOrAbove
  Exch $0
  Push $2
  Push $6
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
  Pop $6
  Pop $2
  Pop $0
FunctionEnd

; $R0 := the folder asked for with /D= (the rest of the command line, as NSIS takes it), else
; $INSTDIR. NSIS puts its default folder in place of a /D= folder it cannot take: that must
; not pass for the folder asked for. $R7 := "cut" when the command line is longer than NSIS's
; strings: NSIS and this function see only its beginning, another folder than the one given.
Function FolderAsked
  Push $0
  Push $1
  Push $2
  StrCpy $R0 $INSTDIR
  StrCpy $R7 ""
  System::Call 'kernel32::GetCommandLineW() p .r0'
  System::Call 'kernel32::lstrlenW(p r0) i .r1'
  IntCmp $1 ${NSIS_MAX_STRLEN} cut 0 cut
  IntOp $1 $1 + 1
  IntCmp $1 ${NSIS_MAX_STRLEN} cut
  System::Call 'kernel32::GetCommandLine() t .r0'
  StrLen $1 $0
  search:
    IntOp $1 $1 - 1
    IntCmp $1 0 done done
    StrCpy $2 $0 4 $1
    StrCmpS $2 " /D=" 0 search
  IntOp $1 $1 + 4
  StrCpy $R0 $0 "" $1
  Goto done
  cut:
    StrCpy $R7 "cut"
  done:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; In: $R2, the folder chosen, and $R3, its identity ("" when it does not exist yet). Sets $R1
; when the uninstall entry names another folder that still holds Zelmo: there is one entry, and
; installing elsewhere would leave that installation without its uninstaller. A second folder
; is refused; the earlier one may be installed into again, or removed first.
Function RefuseSecondFolder
  Push $0
  Push $6
  Push $7
  Push $8
  Push $9
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  IfFileExists "$0\Zelmo.exe" 0 done
  StrCmp $0 $R2 done
  StrCpy $9 $0
  Call EntryFacts
  StrCmp $8 "" done  ; the earlier folder cannot be looked at: nothing is known to be there
  StrCmp $8 $R3 done
  StrCpy $R1 "Zelmo is installed in $0 already. Install into that folder again, or remove Zelmo first (in the list of installed programs)."
  done:
  Pop $9
  Pop $8
  Pop $7
  Pop $6
  Pop $0
FunctionEnd

; In: $9, a file Setup writes outside the installation folder, in a folder of the system or
; the user. Sets $R1 when what stands under that name is not a plain file of that folder's own:
; a link (also one the system shows as a plain file: its final path is another file's), a file
; with a second name, a folder. Setup writes through no link and deletes none (deleting a link
; can take what it leads to): it refuses, and says which name is in the way.
Function RefuseLinkedName
  Push $0
  Push $1
  Push $2
  Push $3
  Push $6
  Push $7
  Push $8
  Push $9
  StrCpy $3 $9
  ClearErrors
  FindFirst $0 $1 "$3"
  IfErrors done  ; nothing of that name
  FindClose $0
  System::Call 'kernel32::GetFileAttributes(t r3) i .r0'
  IntCmp $0 -1 refused
  IntOp $0 $0 & 0x410  ; a folder or a link
  IntCmp $0 0 0 refused refused
  Call EntryFacts
  StrCmp $6 "" +2
  IntCmp $6 1 0 0 refused
  StrCpy $2 $7  ; the file's final path
  StrLen $0 $3
  parent:
    IntOp $0 $0 - 1
    IntCmp $0 0 done done
    StrCpy $9 $3 1 $0
    StrCmp $9 "\" 0 parent
  StrCpy $9 $3 $0
  Call EntryFacts
  StrCmp $7 "" done  ; a system without final paths has no links but reparse points
  StrCpy $0 $7 1 -1
  StrCmp $0 "\" +2
    StrCpy $7 "$7\"
  StrCmpS $2 "$7$1" done refused
  refused:
    StrCpy $R1 "$3 is a link, a folder or a file with more than one name. Setup writes through no link: remove it first."
  done:
  Pop $9
  Pop $8
  Pop $7
  Pop $6
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The folder's checks, for the folder asked for in $R0: $R1 why it is refused ("" when it is
; not), $R2 the folder as it is installed into. Then what Setup writes outside it.
Function CheckFolderAsked
  Call CheckInstallFolder
  StrCmp $R1 "" 0 done
  Call RefuseSecondFolder
  StrCmp $R1 "" 0 done
  Push $9
  SetShellVarContext current
  !macro RefuseLinkedName PATH
    StrCpy $9 "${PATH}"
    StrCmp $R1 "" 0 +2
      Call RefuseLinkedName
  !macroend
  !insertmacro RefuseLinkedName "$WINDIR\Unvok.exe"
  !insertmacro RefuseLinkedName "$SMPROGRAMS\Zelmo.lnk"
  !insertmacro RefuseLinkedName "$DESKTOP\Zelmo.lnk"
  Pop $9
  done:
FunctionEnd

Function .onInit
  ; An installation the uninstall entry names is the folder offered.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" +3
  IfFileExists "$0\Zelmo.exe" 0 +2
    StrCpy $INSTDIR $0
  Call FolderAsked
  StrCmp $R7 "cut" 0 checked
    StrCpy $R0 ""
    StrCpy $R1 "The command line is longer than Setup can read (${NSIS_MAX_STRLEN} characters): the folder at its end would be cut. Give a shorter folder."
    Goto refused
  checked:
  Call CheckFolderAsked
  StrCmp $R1 "" accepted
  refused:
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
  Call CheckFolderAsked
  StrCmp $R1 "" accepted
  MessageBox MB_OK|MB_ICONEXCLAMATION "Zelmo cannot be installed in$\r$\n$R0$\r$\n$\r$\n$R1"
  Abort
  accepted:
  StrCpy $INSTDIR $R2
FunctionEnd

; In: $0, a path. Out: $0, the folder that holds it ("" for a drive's root).
Function ParentOf
  Push $1
  Push $2
  StrLen $1 $0
  IntCmp $1 3 root root
  back:
    IntOp $1 $1 - 1
    IntCmp $1 2 root root
    StrCpy $2 $0 1 $1
    StrCmp $2 "\" 0 back
  StrCpy $0 $0 $1
  Goto done
  root:
    StrCpy $0 ""
  done:
  Pop $2
  Pop $1
FunctionEnd

; Before anything is written: $R5 := the highest folder of $INSTDIR's path that does not exist
; yet ("" when $INSTDIR exists), so that a failed installation removes the folders it made;
; $R6 := "new" when the folder holds no earlier installation, whose files a failure then removes.
Function NoteWhatIsThere
  Push $0
  StrCpy $R5 ""
  StrCpy $R6 "new"
  IfFileExists "$INSTDIR\Zelmo.exe" 0 +2
    StrCpy $R6 ""
  IfFileExists "$INSTDIR\${MARKER_FILE}" 0 +2
    StrCpy $R6 ""
  StrCpy $0 $INSTDIR
  walk:
    StrCmp $0 "" done
    IfFileExists "$0\*.*" done
    StrCpy $R5 $0
    Call ParentOf
    Goto walk
  done:
  Pop $0
FunctionEnd

; A failed installation into a new folder takes back what it wrote there and the folders it
; made; an earlier installation's folder keeps what it holds.
Function UndoNewInstallation
  Push $0
  StrCmp $R6 "new" 0 folders
  !macro UndoFile NAME SOURCE MODE
    Delete "$INSTDIR\${NAME}"
  !macroend
  !insertmacro ZELMO_FILES UndoFile
  Delete "$INSTDIR\${MARKER_FILE}"
  RMDir "$INSTDIR\VOK"
  folders:
  StrCmp $R5 "" done
  StrCpy $0 $INSTDIR
  up:
    RMDir $0  ; only when empty
    StrCmp $0 $R5 done
    Call ParentOf
    StrCmp $0 "" done
    Goto up
  done:
  Pop $0
FunctionEnd

; The NT family's list of deletions at restart (pairs of source and target, a deletion's target
; empty) and Wininit.ini's [Rename] entry: a deletion of the Unvok.exe just installed, asked for
; by an earlier removal, is taken out of both. Every other entry stays as it was.
!define HKEY_LOCAL_MACHINE 0x80000002
!define KEY_QUERY_AND_SET 3  ; KEY_QUERY_VALUE | KEY_SET_VALUE
!define REG_MULTI_SZ 7
!define SESSION_MANAGER "System\CurrentControlSet\Control\Session Manager"
!define PENDING_VALUE "PendingFileRenameOperations"
Function CancelPendingDeletion
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  Push $9
  ReadINIStr $0 "$WINDIR\wininit.ini" "Rename" "NUL"
  StrCmp $0 "$WINDIR\Unvok.exe" 0 +2
    DeleteINIStr "$WINDIR\wininit.ini" "Rename" "NUL"

  System::Call 'advapi32::RegOpenKeyExW(i ${HKEY_LOCAL_MACHINE}, w "${SESSION_MANAGER}", i 0, i ${KEY_QUERY_AND_SET}, *i .r0) i .r1'
  IntCmp $1 0 0 done done
  System::Call 'advapi32::RegQueryValueExW(i r0, w "${PENDING_VALUE}", i 0, *i .r2, i 0, *i .r3) i .r1'
  StrCpy $5 0
  StrCpy $6 0
  IntCmp $1 0 0 closed closed
  IntCmp $2 ${REG_MULTI_SZ} 0 closed closed
  IntCmp $3 0 closed closed
  IntOp $4 $3 + 8  ; zeroed room for NULs the value may lack
  System::Alloc $4
  Pop $5  ; the list as it is
  System::Alloc $4
  Pop $6  ; the list without the deletion
  System::Call 'advapi32::RegQueryValueExW(i r0, w "${PENDING_VALUE}", i 0, i 0, i r5, *i r3 .r3) i .r1'
  closed:
  System::Call 'advapi32::RegCloseKey(i r0)'
  IntCmp $5 0 done
  IntCmp $1 0 0 freed freed

  StrCpy $7 0   ; offset read, in bytes
  StrCpy $8 0   ; offset written
  StrCpy $2 ""  ; "changed" once a pair is left out
  pair:
    IntOp $1 $7 + 2
    IntCmp $1 $3 0 0 listed  ; the end of the value
    IntOp $1 $5 + $7
    System::Call 'kernel32::lstrlenW(i r1) i .r9'
    IntCmp $9 0 listed  ; the list's closing NUL
    System::Call 'kernel32::lstrcpynW(w .r4, i r1, i ${NSIS_MAX_STRLEN})'
    IntOp $9 $9 + 1
    IntOp $9 $9 * 2  ; the source's bytes with its NUL
    IntOp $1 $7 + $9
    IntOp $0 $1 + 2
    IntCmp $0 $3 0 0 freed  ; a source without a target: a list not understood is left
    IntOp $1 $5 + $1
    System::Call 'kernel32::lstrlenW(i r1) i .r0'
    IntOp $0 $0 + 1
    IntOp $0 $0 * 2  ; the target's bytes with its NUL
    StrCmp $4 "\??\$WINDIR\Unvok.exe" 0 keep
    IntCmp $0 2 0 keep keep  ; a deletion has an empty target
      StrCpy $2 "changed"
      IntOp $7 $7 + $9
      IntOp $7 $7 + $0
      Goto pair
    keep:
      IntOp $0 $0 + $9  ; the pair's bytes
      IntOp $1 $5 + $7
      IntOp $4 $6 + $8
      System::Call 'kernel32::RtlMoveMemory(i r4, i r1, i r0)'
      IntOp $7 $7 + $0
      IntOp $8 $8 + $0
      Goto pair
  listed:
  StrCmp $2 "changed" 0 freed
  System::Call 'advapi32::RegOpenKeyExW(i ${HKEY_LOCAL_MACHINE}, w "${SESSION_MANAGER}", i 0, i ${KEY_QUERY_AND_SET}, *i .r0) i .r1'
  IntCmp $1 0 0 freed freed
  IntCmp $8 0 0 write write
    System::Call 'advapi32::RegDeleteValueW(i r0, w "${PENDING_VALUE}")'
    Goto written
  write:
    IntOp $8 $8 + 2  ; the closing NUL, zero already
    System::Call 'advapi32::RegSetValueExW(i r0, w "${PENDING_VALUE}", i 0, i ${REG_MULTI_SZ}, i r6, i r8)'
  written:
  System::Call 'advapi32::RegCloseKey(i r0)'
  freed:
  System::Free $5
  System::Free $6
  done:
  Pop $9
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; One file of the table written into the installation folder; $R9 := its path when it could
; not be. The folder's check refused links and files with a second name, so a file there is
; the folder's own: it is overwritten, read-only or not.
!macro InstallFile NAME SOURCE MODE
  !if ${MODE} == REPLACE
    SetOverwrite on
    !insertmacro MakeWritable "$INSTDIR\${NAME}"
  !else
    SetOverwrite off  ; the user's own work is never overwritten
  !endif
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  IfErrors 0 +3
    StrCpy $R9 "$INSTDIR\${NAME}"
    Goto failed
  SetOverwrite on
!macroend

; A file about to be overwritten loses its read-only attribute: it was checked to be a plain
; file of its folder's own (no link, one name), so the attribute is its own.
!macro MakeWritable PATH
  IfFileExists "${PATH}" 0 +2
    SetFileAttributes "${PATH}" NORMAL
  ClearErrors
!macroend

; Every file goes in first; only then the uninstall entry and the shortcuts, so that they never
; name a folder that holds no installation. Whatever cannot be written ends Setup with exit code
; 2 (after a message, when it is not silent); a new folder is then taken back whole.
Section "Zelmo" SecZelmo
  StrCpy $R9 ""
  Call NoteWhatIsThere
  ClearErrors
  CreateDirectory "$INSTDIR\VOK"
  IfErrors 0 +3
    StrCpy $R9 "$INSTDIR\VOK"
    Goto failed
  SetOutPath "$INSTDIR"
  !insertmacro ZELMO_FILES InstallFile

  !insertmacro MakeWritable "$WINDIR\Unvok.exe"
  SetOutPath "$WINDIR"
  SetOverwrite on
  File "/oname=Unvok.exe" "${UNVOK_EXE}"
  IfErrors 0 +3
    StrCpy $R9 "$WINDIR\Unvok.exe"
    Goto failed
  Call CancelPendingDeletion

  ; Setup's marker, once the installation is whole.
  !insertmacro MakeWritable "$INSTDIR\${MARKER_FILE}"
  FileOpen $0 "$INSTDIR\${MARKER_FILE}" w
  IfErrors 0 +3
    StrCpy $R9 "$INSTDIR\${MARKER_FILE}"
    Goto failed
  FileWrite $0 "Zelmo was installed into this folder by its Setup. Unvok removes every file here.$\r$\n"
  FileClose $0

  ; Unvok skips the first character of its argument and takes the rest as the folder.
  SectionGetSize ${SecZelmo} $1
  ClearErrors
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zelmo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${ZELMO_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Brenhold"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1  ; in kilobytes
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$WINDIR\Unvok.exe" /$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zelmo.exe"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  IfErrors 0 +3
    StrCpy $R9 "HKLM\${UNINSTALL_KEY}"
    Goto failed

  ; The shortcuts start Zelmo in its own folder. The installation is whole without them: one
  ; that cannot be written is reported, and the rest stays.
  SetOutPath "$INSTDIR"
  SetShellVarContext current
  !insertmacro MakeWritable "$SMPROGRAMS\Zelmo.lnk"
  CreateShortcut "$SMPROGRAMS\Zelmo.lnk" "$INSTDIR\Zelmo.exe"
  IfErrors 0 +2
    StrCpy $R9 "$SMPROGRAMS\Zelmo.lnk"
  !insertmacro MakeWritable "$DESKTOP\Zelmo.lnk"
  CreateShortcut "$DESKTOP\Zelmo.lnk" "$INSTDIR\Zelmo.exe"
  IfErrors 0 +2
    StrCpy $R9 "$DESKTOP\Zelmo.lnk"
  StrCmp $R9 "" 0 notWhole
  Return

  failed:
    Call UndoNewInstallation
    MessageBox MB_OK|MB_ICONSTOP "Zelmo was not installed: $R9 could not be written." /SD IDOK
    SetErrorLevel 2
    Abort
  notWhole:
    MessageBox MB_OK|MB_ICONEXCLAMATION "Zelmo was installed, but its shortcut $R9 could not be written." /SD IDOK
    SetErrorLevel 2
SectionEnd
