; The Windows installer: both programs, the README and the licence in Program Files\Quorvel
; for every user of the machine, a Start-menu shortcut to the window, and an uninstall entry.
; The build passes what varies on makensis' command line:
;   VERSION       the project's version, 1.1.0
;   FILE_VERSION  the same in the four parts Windows wants, 1.1.0.0
;   HOMEPAGE      the project's homepage
;   STAGE         the folder holding what the zip holds: quorvel.exe, quorvel-convert.exe,
;                 README.md, LICENSE.txt
;   ICON          the program's .ico
;   OUTFILE       the installer to write

; A 64-bit installer for 64-bit programs: Program Files and the registry are its own, so no
; file or key lands in the 32-bit views by accident.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; A file that cannot be written stops the installation; skipping it would report success.
AllowSkipFiles off
RequestExecutionLevel admin
ManifestDPIAware true

!include LogicLib.nsh
!include MUI2.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
!define PUBLISHER "The Quorvel developers"

; The longest install folder taken. Neither the installer nor Windows' own programs (the Start
; menu's shortcut, Explorer) take paths longer than MAX_PATH, 259 characters and the closing
; null, and the longest path written is the folder's \quorvel-convert.exe, 20 characters more.
; Far below NSIS's own limit, ${NSIS_MAX_STRLEN} characters with the null, which cuts a longer
; $INSTDIR short without a word: so would the command line that runs an installed copy's
; uninstaller in place, which names the folder twice.
!define MAX_FOLDER_LENGTH 239

Name "Quorvel ${VERSION}"
BrandingText "Quorvel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorvel"
; An upgrade goes where the installed copy is, wherever its user put it.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Quorvel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Quorvel ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The licence asks nothing of whoever installs, so its page informs rather than asks to agree.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(QuorvelLicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer and the uninstaller speak Windows' UI language where it is one of these, and
; English, the first, otherwise; NSIS chooses at start, without asking.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Greek"
!insertmacro MUI_LANGUAGE "Russian"

; What the installer and the uninstaller say, one string per language. $R1 holds the folder,
; $R2 the installed version, $R3 the files that stayed. The buttons named are those of the
; system's boxes and of NSIS's pages in that language.
LangString QuorvelLicenceBottom ${LANG_ENGLISH} \
    "Quorvel is free software under the MIT License above. Click Next to continue."
LangString QuorvelLicenceBottom ${LANG_GREEK} \
    "Το Quorvel είναι ελεύθερο λογισμικό με την παραπάνω άδεια MIT. Πατήστε «Επόμενο» για \
    να συνεχίσετε."
LangString QuorvelLicenceBottom ${LANG_RUSSIAN} \
    "Quorvel — свободная программа под приведённой выше лицензией MIT. Нажмите «Далее», \
    чтобы продолжить."
LangString QuorvelRuns ${LANG_ENGLISH} \
    "Quorvel is running from $R1.$\r$\n$\r$\nClose every Quorvel window and converter \
    started from there, then click Retry. Cancel leaves everything as it is."
LangString QuorvelRuns ${LANG_GREEK} \
    "Το Quorvel εκτελείται από το $R1.$\r$\n$\r$\nΚλείστε κάθε παράθυρο και κάθε μετατροπέα \
    του Quorvel που ξεκίνησαν από εκεί και πατήστε «Επανάληψη». Το «Άκυρο» αφήνει τα πάντα \
    όπως είναι."
LangString QuorvelRuns ${LANG_RUSSIAN} \
    "Quorvel запущен из $R1.$\r$\n$\r$\nЗакройте все окна и конвертеры Quorvel, запущенные \
    оттуда, и нажмите «Повтор». «Отмена» оставит всё как есть."
LangString QuorvelNewerInstalled ${LANG_ENGLISH} \
    "Quorvel $R2, a newer version, is installed.$\r$\n$\r$\nReplace it with the older \
    version ${VERSION}?"
LangString QuorvelNewerInstalled ${LANG_GREEK} \
    "Είναι εγκατεστημένο το Quorvel $R2, νεότερη έκδοση.$\r$\n$\r$\nΝα αντικατασταθεί από \
    την παλαιότερη έκδοση ${VERSION};"
LangString QuorvelNewerInstalled ${LANG_RUSSIAN} \
    "Установлен Quorvel $R2, более новая версия.$\r$\n$\r$\nЗаменить его более старой \
    версией ${VERSION}?"
LangString QuorvelNotRemoved ${LANG_ENGLISH} \
    "These files could not be removed:$R3$\r$\n$\r$\nQuorvel stays in the list of installed \
    programs; uninstall it again once nothing holds them."
LangString QuorvelNotRemoved ${LANG_GREEK} \
    "Δεν ήταν δυνατό να αφαιρεθούν τα αρχεία:$R3$\r$\n$\r$\nΤο Quorvel παραμένει στη λίστα \
    των εγκατεστημένων προγραμμάτων· απεγκαταστήστε το ξανά μόλις κανένα πρόγραμμα δεν \
    τα κρατά πια ανοιχτά."
LangString QuorvelNotRemoved ${LANG_RUSSIAN} \
    "Не удалось удалить файлы:$R3$\r$\n$\r$\nQuorvel остаётся в списке установленных \
    программ; удалите его снова, когда файлы освободятся."
LangString QuorvelFolderTooLong ${LANG_ENGLISH} \
    "The folder $R1 is too long: the paths of Quorvel's files in it would be longer than \
    Windows allows. Choose a folder of at most ${MAX_FOLDER_LENGTH} characters."
LangString QuorvelFolderTooLong ${LANG_GREEK} \
    "Ο φάκελος $R1 είναι πολύ μακρύς: οι διαδρομές των αρχείων του Quorvel μέσα του θα ήταν \
    μακρύτερες από όσο επιτρέπουν τα Windows. Επιλέξτε φάκελο έως ${MAX_FOLDER_LENGTH} \
    χαρακτήρων."
LangString QuorvelFolderTooLong ${LANG_RUSSIAN} \
    "Папка $R1 слишком длинная: пути файлов Quorvel в ней были бы длиннее, чем допускает \
    Windows. Выберите папку не длиннее ${MAX_FOLDER_LENGTH} символов."
LangString QuorvelCommandLineTooLong ${LANG_ENGLISH} \
    "The command line is longer than the installer can read (${NSIS_MAX_STRLEN} characters), \
    so nothing was installed."
LangString QuorvelCommandLineTooLong ${LANG_GREEK} \
    "Η γραμμή εντολών είναι μακρύτερη από όσο μπορεί να διαβάσει το πρόγραμμα εγκατάστασης \
    (${NSIS_MAX_STRLEN} χαρακτήρες), γι' αυτό δεν εγκαταστάθηκε τίποτα."
LangString QuorvelCommandLineTooLong ${LANG_RUSSIAN} \
    "Командная строка длиннее, чем может прочитать программа установки \
    (${NSIS_MAX_STRLEN} символов), поэтому ничего не установлено."
LangString QuorvelOldCopyStays ${LANG_ENGLISH} \
    "The installed Quorvel in $R1 could not be removed, so nothing was installed. \
    Uninstall it, then run this installer again."
LangString QuorvelOldCopyStays ${LANG_GREEK} \
    "Δεν ήταν δυνατό να αφαιρεθεί το εγκατεστημένο Quorvel από το $R1, γι' αυτό δεν \
    εγκαταστάθηκε τίποτα. Απεγκαταστήστε το και εκτελέστε ξανά αυτό το πρόγραμμα \
    εγκατάστασης."
LangString QuorvelOldCopyStays ${LANG_RUSSIAN} \
    "Не удалось удалить Quorvel, установленный в $R1, поэтому ничего не установлено. \
    Удалите его и запустите эту программу установки снова."

; The exit codes, for whoever runs the installer or the uninstaller and waits for it. NSIS's
; own: 0 done, 1 cancelled by the user, 2 stopped by an error. These are Quorvel's:
!define EXIT_RUNNING 3     ; Quorvel runs from the folder: nothing changed
!define EXIT_NEWER 4       ; the installer is older than the installed copy: nothing changed
!define EXIT_LEFT_OVER 5   ; files could not be removed; they and the uninstall entry stay
!define EXIT_TOO_LONG 6    ; the folder or the command line is too long: nothing changed

; A running Quorvel holds its files, so it is found before anything changes: its window
; (this session's only) and whether its programs can be opened for writing, which Windows
; refuses while they run, in any session. A copy run from elsewhere does not count.

; Sets $4 to 1 when the file exists and cannot be opened for writing.
!macro QuorvelProgramHeld File
    ${If} ${FileExists} "${File}"
        ClearErrors
        FileOpen $1 "${File}" a
        ${If} ${Errors}
            StrCpy $4 1
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
!macroend

; The same two functions for the installer and, named un., for the uninstaller.
!macro DefineQuorvelRuns Prefix
; Folder on the stack; gives 1 if quorvel.exe or quorvel-convert.exe runs from it, else 0.
Function ${Prefix}QuorvelRuns
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $4 0
    ; The folder as the system names a running program's file, whatever form it was given in.
    System::Call "kernel32::GetLongPathNameW(w r0, w .r3, i ${NSIS_MAX_STRLEN}) i .r2"
    ${IfThen} $2 > 0 ${|} StrCpy $0 $3 ${|}
    StrCpy $1 0
    ${Do}
        FindWindow $1 "QuorvelMainWindow" "" 0 $1
        ${IfThen} $1 == 0 ${|} ${ExitDo} ${|}
        System::Call "user32::GetWindowThreadProcessId(p r1, *i .r2)"
        ; PROCESS_QUERY_LIMITED_INFORMATION
        System::Call "kernel32::OpenProcess(i 0x1000, i 0, i r2) p .r2"
        StrCpy $3 ""
        ${If} $2 != 0
            System::Call "kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, \
                *i ${NSIS_MAX_STRLEN})"
            System::Call "kernel32::CloseHandle(p r2)"
        ${EndIf}
        ; A window whose program cannot be told counts as running from here.
        ${If} $3 == ""
        ${OrIf} $3 == "$0\quorvel.exe"
            StrCpy $4 1
        ${EndIf}
    ${Loop}
    !insertmacro QuorvelProgramHeld "$0\quorvel.exe"
    !insertmacro QuorvelProgramHeld "$0\quorvel-convert.exe"
    StrCpy $0 $4
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; Returns only once no Quorvel runs from the folder: it asks the user to close it, Retry or
; Cancel; silent, or on Cancel, it ends the program with nothing changed.
Function ${Prefix}WaitUntilQuorvelCloses
    Exch $R1
    ${Do}
        Push $R1
        Call ${Prefix}QuorvelRuns
        Pop $R0
        ${IfThen} $R0 == 0 ${|} ${ExitDo} ${|}
        ${If} ${Silent}
            SetErrorLevel ${EXIT_RUNNING}
            Quit
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(QuorvelRuns)" IDCANCEL`
            SetErrorLevel 1
            Quit
        ${EndIf}
    ${Loop}
    Pop $R1
FunctionEnd
!macroend
!insertmacro DefineQuorvelRuns ""
!insertmacro DefineQuorvelRuns "un."

; Sets $R0 to 1 when $INSTDIR is longer than the installer takes, else 0; $R1 to $INSTDIR.
Function CheckFolderLength
    StrCpy $R1 $INSTDIR
    StrLen $R0 $INSTDIR
    ${If} $R0 > ${MAX_FOLDER_LENGTH}
        StrCpy $R0 1
    ${Else}
        StrCpy $R0 0
    ${EndIf}
FunctionEnd

; The folder page keeps its user until the folder fits.
Function LeaveFolderPage
    Call CheckFolderLength
    ${If} $R0 == 1
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(QuorvelFolderTooLong)"
        Abort
    ${EndIf}
FunctionEnd

; An older installer replaces a newer installed copy only when its user says so; silent, never.
Function .onInit
    ; A command line longer than NSIS reads is cut short, and /D=, last on it, with it: the
    ; installer would go on with a folder that nobody chose.
    System::Call "kernel32::GetCommandLineW() p .r0"
    System::Call "kernel32::lstrlenW(p r0) i .r0"
    ${If} $0 >= ${NSIS_MAX_STRLEN}
        MessageBox MB_OK|MB_ICONSTOP "$(QuorvelCommandLineTooLong)" /SD IDOK
        SetErrorLevel ${EXIT_TOO_LONG}
        Quit
    ${EndIf}
    ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $R2 != ""
        ${VersionCompare} $R2 "${VERSION}" $0
        ${If} $0 == 1
            ${If} ${Silent}
                SetErrorLevel ${EXIT_NEWER}
                Quit
            ${EndIf}
            ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
                    "$(QuorvelNewerInstalled)" IDNO`
                SetErrorLevel 1
                Quit
            ${EndIf}
        ${EndIf}
    ${EndIf}
FunctionEnd

; The installed files, named once for installing and for removing.
!macro InstalledFiles Action
    !insertmacro ${Action} quorvel.exe
    !insertmacro ${Action} quorvel-convert.exe
    !insertmacro ${Action} README.md
    !insertmacro ${Action} LICENSE.txt
!macroend
!macro InstallFile Name
    File "${STAGE}/${Name}"
!macroend
; A file that stays is named in $R3, never reported removed.
!macro RemoveFile Name
    Delete "$INSTDIR\${Name}"
    ${If} ${FileExists} "$INSTDIR\${Name}"
        StrCpy $R3 "$R3$\r$\n$INSTDIR\${Name}"
    ${EndIf}
!macroend

Section "Quorvel" Programs
    SetShellVarContext all
    ; A folder given with /D= has not been through the folder page.
    Call CheckFolderLength
    ${If} $R0 == 1
        MessageBox MB_OK|MB_ICONSTOP "$(QuorvelFolderTooLong)" /SD IDOK
        SetErrorLevel ${EXIT_TOO_LONG}
        Quit
    ${EndIf}
    ; Nothing changes while Quorvel runs from the installed copy's folder or the chosen one.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        Push $0
        Call WaitUntilQuorvelCloses
    ${EndIf}
    Push $INSTDIR
    Call WaitUntilQuorvelCloses
    ; The installed copy, of this version or another, leaves through its own uninstaller,
    ; which knows its files; run in place (_?=) it returns only when it is done, and what it
    ; could not remove stops the installation before anything is written.
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0' $1
        ${If} $1 != 0
            StrCpy $R1 $0
            MessageBox MB_OK|MB_ICONSTOP "$(QuorvelOldCopyStays)" /SD IDOK
            ${If} $1 == ${EXIT_RUNNING}
                SetErrorLevel ${EXIT_RUNNING}
            ${Else}
                SetErrorLevel ${EXIT_LEFT_OVER}
            ${EndIf}
            Quit
        ${EndIf}
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    SetOutPath "$INSTDIR"
    !insertmacro InstalledFiles InstallFile
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\quorvel.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quorvel"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    SectionGetSize ${Programs} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Push $INSTDIR
    Call un.WaitUntilQuorvelCloses
    StrCpy $R3 ""
    !insertmacro InstalledFiles RemoveFile
    ; What stays keeps its entry, its uninstaller and its shortcut, so that uninstalling again
    ; finishes the work.
    ${If} $R3 != ""
        DetailPrint "$(QuorvelNotRemoved)"
        MessageBox MB_OK|MB_ICONSTOP "$(QuorvelNotRemoved)" /SD IDOK
        SetErrorLevel ${EXIT_LEFT_OVER}
        Quit
    ${EndIf}
    Delete "$SMPROGRAMS\Quorvel.lnk"
    ; Run in place (_?=), the uninstaller cannot remove itself: whoever ran it does. Otherwise
    ; this is the copy that the uninstaller started before it ended, and Windows removes no
    ; program that still runs: the copy tries again until the uninstaller has ended, for five
    ; seconds at most.
    Delete "$INSTDIR\uninstall.exe"
    ${If} $EXEPATH != "$INSTDIR\uninstall.exe"
        StrCpy $R4 0
        ${Do}
            ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
            ${OrIf} $R4 >= 50
                ${ExitDo}
            ${EndIf}
            Sleep 100
            Delete "$INSTDIR\uninstall.exe"
            IntOp $R4 $R4 + 1
        ${Loop}
    ${EndIf}
    ; Never recursive: whatever a user saved in the folder stays, and the folder with it.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
