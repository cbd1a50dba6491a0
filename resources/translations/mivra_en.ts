<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ActionsMenu</name>
    <message>
        <source>Delete</source>
        <extracomment>Delete timeline menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AgendaRailView</name>
    <message>
        <source>Agenda</source>
        <extracomment>Home right rail title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open full agenda</source>
        <extracomment>Home Agenda rail action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Active Schedules</source>
        <extracomment>Agenda empty-state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active follow-ups will appear here after you add them.</source>
        <extracomment>Agenda empty-state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppMenuBar</name>
    <message>
        <source>&amp;File</source>
        <extracomment>menu title: the application&apos;s commands</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <extracomment>menu item to open settings in the main window</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachment Storage…</source>
        <extracomment>menu item to open the attachment storage browser</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>menu item that quits the application</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <extracomment>menu title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agenda</source>
        <extracomment>view menu item opening the full patient schedule</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <extracomment>menu title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <extracomment>Menu item to check for a new app version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Window</source>
        <extracomment>menu item that opens another main window</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppSettingsView</name>
    <message>
        <source>Not available in this version yet</source>
        <extracomment>Settings row whose controls are not part of this version yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <extracomment>Settings: language field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <extracomment>System (default) option, short form for a segmented control</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance</source>
        <extracomment>Settings: appearance field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <extracomment>Light appearance option</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <extracomment>Dark appearance option</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduces the size of attached photos</source>
        <extracomment>Settings: optimize images subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted export &amp; import</source>
        <extracomment>Settings: encrypted export/import row title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize Storage</source>
        <extracomment>Settings: optimize storage row title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frees up space from unused files</source>
        <extracomment>Settings: optimize storage subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic Logs</source>
        <extracomment>Settings: diagnostic logs row title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For technical support</source>
        <extracomment>Settings: diagnostic logs subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export…</source>
        <extracomment>Settings: encrypted export button
----------
Settings: export logs button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Danger zone</source>
        <extracomment>Settings section: danger zone</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All My Data</source>
        <extracomment>Danger action title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erases all patients, visits, recordings, invoices, claim reports and automatic backups on this device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Diagnostic Logs</source>
        <extracomment>Save dialog title: the diagnostic log file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <extracomment>File type filter of the diagnostic log&apos;s save dialog</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart Required</source>
        <extracomment>Language change requires app restart</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This change requires an app restart.</source>
        <extracomment>Language change restart confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <extracomment>Confirm language change and restart the app</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs Not Saved</source>
        <extracomment>Alert title when the diagnostic log file could not be written</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All My Data?</source>
        <extracomment>Alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move data in or out as a .mivra file — both require the file&apos;s export code.</source>
        <extracomment>Settings: encrypted export/import subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import…</source>
        <extracomment>Settings: import button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted export</source>
        <extracomment>Export sheet title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Backup</source>
        <extracomment>Backup download sheet title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erases all patients, visits, recordings, invoices, claim reports and automatic backups on this device (and the records on every synced device while sync is on)</source>
        <extracomment>Danger action description — the deletion travels to the other devices while sync is on</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveExportSheet</name>
    <message>
        <source>Back up your data as an encrypted .mivra file.</source>
        <extracomment>Export sheet description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EXPORT CODE</source>
        <extracomment>Export code section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <extracomment>Export code: hide the words again</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal</source>
        <extracomment>Export code: show the words</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <extracomment>Copy code button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ll need these 12 words to open this file on another computer. A copied code is removed from the clipboard after one minute.</source>
        <extracomment>Export code explanation; the copy leaves the clipboard after a minute</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export progress</source>
        <extracomment>Export progress bar</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export…</source>
        <extracomment>Export sheet: choose where to save the archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download…</source>
        <extracomment>Backup download: choose where to save the copy</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Export sheet: close after the export</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra archive (*.mivra)</source>
        <extracomment>File type of the archive in the save dialog</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regenerate code</source>
        <extracomment>Regenerate export code button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace Export Code?</source>
        <extracomment>Regenerate export code confirm title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace Code</source>
        <extracomment>Confirm regenerate export code</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup contents</source>
        <extracomment>Export scope picker label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize backup</source>
        <extracomment>Custom export scope</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave out attachments, invoices, reports, or recording audio.</source>
        <extracomment>Custom backup description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full backup — recommended</source>
        <extracomment>Default full export scope</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always included</source>
        <extracomment>Required backup section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients, Visits and Agenda, always included in every backup, %1</source>
        <extracomment>Required backup group accessibility label; %1 the count text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients, Visits &amp; Agenda</source>
        <extracomment>Required export content group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinical records, notes and transcripts, timelines, reminders, your practice profile.</source>
        <extracomment>Required clinical backup contents</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also include</source>
        <extracomment>Optional backup section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include %1</source>
        <extracomment>Optional backup group accessibility label; %1 the group&apos;s title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This replaces your export code with a new one. Any file you&apos;ve already exported with the current code can only be opened with that old code — write it down first if you still need it. The code is also your practice&apos;s sync key: if this device syncs again later, it needs the practice&apos;s 12 words typed in Settings → Sync.</source>
        <extracomment>Regenerate export code warning</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveImportFlow</name>
    <message>
        <source>Mivra archive (*.mivra)</source>
        <extracomment>File type of the archive in the open dialog</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Not Supported</source>
        <extracomment>Alert title when a picked file isn&apos;t an encrypted archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Archive?</source>
        <extracomment>Alert title before importing an archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This adds the archive&apos;s patients to your existing records as new entries — nothing is deleted or replaced. If you&apos;ve already imported this file before, you&apos;ll get duplicates.</source>
        <extracomment>Import confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <extracomment>Confirm import button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Export Code</source>
        <extracomment>Alert title prompting for the code an archive was encrypted with</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the export code this archive was encrypted with.</source>
        <extracomment>Explanation shown before importing an encrypted archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12-word export code</source>
        <extracomment>Export code field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveImportResultSheet</name>
    <message>
        <source>Try Again</source>
        <extracomment>Retry a totally failed archive import</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Done button</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AttachmentBrowserFilterBar</name>
    <message>
        <source>Filter by name…</source>
        <extracomment>Attachment browser name filter placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear filter</source>
        <extracomment>Attachment browser: button that empties the name filter</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by</source>
        <extracomment>Attachment browser sort picker label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Largest</source>
        <extracomment>Attachment browser sort option: largest first</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most Recent</source>
        <extracomment>Attachment browser sort option: most recent first</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AttachmentBrowserRow</name>
    <message>
        <source>Recording</source>
        <extracomment>Attachment browser row: internal recording type badge</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AttachmentBrowserView</name>
    <message>
        <source>Attachment Storage</source>
        <extracomment>Detail pane title: the attachment storage browser</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Attachments</source>
        <extracomment>Attachment browser empty state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments added to visits will appear here.</source>
        <extracomment>Attachment browser empty state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Results</source>
        <extracomment>Attachment browser no-results title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No attachments match your current filters.</source>
        <extracomment>Attachment browser no-results description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AttachmentListView</name>
    <message>
        <source>Add Insurance Invoice</source>
        <extracomment>Add insurance invoice attachment button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <extracomment>Add attachment button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments</source>
        <extracomment>Accessibility name of a visit&apos;s file grid</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop files here to attach</source>
        <extracomment>Attachment drop zone hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Open attachment menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Attachment</source>
        <extracomment>Delete attachment menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose insurance invoices</source>
        <extracomment>File dialog title: choosing insurance invoices for the visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose files to attach</source>
        <extracomment>File dialog title: choosing files to attach to the visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Attachment?</source>
        <extracomment>Delete attachment alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutomaticBackupsList</name>
    <message>
        <source>Download…</source>
        <extracomment>Settings: download automatic backup button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic backup</source>
        <extracomment>Settings: automatic backup row title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No backups yet — one is created automatically every day</source>
        <extracomment>Settings: no backups yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrowseRecentVisitsDestination</name>
    <message>
        <source>Back</source>
        <extracomment>Leave the recent-visits browser</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse recent visits</source>
        <extracomment>Title of the recent-visits browser of the review sheet</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClaimFormEditor</name>
    <message>
        <source>Insurer</source>
        <extracomment>Claim form section header
----------
Claim form insurer picker label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient</source>
        <extracomment>Claim form section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name(s)</source>
        <extracomment>Claim form field: the patient&apos;s first names</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name(s)</source>
        <extracomment>Claim form field: the patient&apos;s last names</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <extracomment>Claim form field: the patient&apos;s full name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Claim form field: the patient&apos;s identity card number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NSS</source>
        <extracomment>Claim form field: the patient&apos;s social security number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Birthdate</source>
        <extracomment>Claim form field: the patient&apos;s birth date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Age</source>
        <extracomment>Claim form field: the patient&apos;s age in years</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <extracomment>Claim form field: the patient&apos;s sex</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <extracomment>Claim form sex choice: female</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <extracomment>Claim form sex choice: male</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member/carnet no.</source>
        <extracomment>Claim form field: the patient&apos;s member or carnet number with the insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient contact</source>
        <extracomment>Claim form section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <extracomment>Claim form field
----------
Claim form field: the clinic&apos;s phone</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <extracomment>Claim form field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <extracomment>Claim form field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <extracomment>Claim form field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neighborhood</source>
        <extracomment>Claim form field: the sector of the patient&apos;s address</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>City</source>
        <extracomment>Claim form field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Claim form field: the date of service</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider</source>
        <extracomment>Claim form section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PSS / Clinic</source>
        <extracomment>Claim form field: the clinic or health provider&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor name</source>
        <extracomment>Claim form field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Claim form field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor&apos;s ID number</source>
        <extracomment>Claim form field: the doctor&apos;s identity card number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Claim form field: the tax registry number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinic code</source>
        <extracomment>Claim form field: the clinic&apos;s code with the insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCF</source>
        <extracomment>Claim form field: the fiscal receipt number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procedures</source>
        <extracomment>Claim form section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Claim form field: the single claimed amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <extracomment>Claim form: the sum of the line items&apos; claimed amounts</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amounts</source>
        <extracomment>Claim form section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not set</source>
        <extracomment>Claim form sex choice read by a screen reader: no sex chosen</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider&apos;s phone</source>
        <extracomment>Claim form field as a screen reader says it: the clinic&apos;s phone, not the patient&apos;s</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClaimFormPreviewPane</name>
    <message>
        <source>Select an insurer to preview the form.</source>
        <extracomment>Claim form preview without an insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No verified form for this insurer</source>
        <extracomment>Claim form preview: the insurer has no curated form</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The app only generates the curated insurer forms. Re-add this insurer&apos;s template before generating.</source>
        <extracomment>Claim form preview: the insurer has no curated form</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preview could not be drawn</source>
        <extracomment>Claim form preview: drawing the preview failed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The form&apos;s picture could not be read. Saving, printing and exporting will say whether the claim PDF can be made.</source>
        <extracomment>Claim form preview: drawing the preview failed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <extracomment>Claim form preview: zoom out</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <extracomment>Claim form preview: zoom in</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClaimReportPage</name>
    <message>
        <source>Back</source>
        <extracomment>Return from report or invoice detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <extracomment>Export claim report as PDF</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review…</source>
        <extracomment>Open authorization for one blocked invoice</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claimed</source>
        <extracomment>Stat tile: claimed amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Stat tile: paid amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <extracomment>Stat tile: difference owed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update payment status</source>
        <extracomment>Affordance hint on the reconciliation row</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider</source>
        <extracomment>Provider section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PSS / Clinic</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor name</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim</source>
        <extracomment>Per-report fields section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code (this insurer)</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCF</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expires</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report preview</source>
        <extracomment>Accessibility label of the claim report page preview</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <extracomment>File type of the exported claim report in the save dialog</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClaimsQueuePage</name>
    <message>
        <source>Back</source>
        <extracomment>Return to Settlement Desk</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claims Queue</source>
        <extracomment>Claims Queue title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect account</source>
        <extracomment>Claims Queue paused extraction action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume reading</source>
        <extracomment>Claims Queue doctor pause toggle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause reading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue reading queued invoices.</source>
        <extracomment>Claims Queue resume-reading tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop reading new invoices after the current one.</source>
        <extracomment>Claims Queue pause-reading tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All caught up</source>
        <extracomment>Claims Queue empty state</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectAccountSheet</name>
    <message>
        <source>Connect an account</source>
        <extracomment>In-context invoice account sheet title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photographed invoices are read using an AI account you already have — your Claude or ChatGPT plan. Only the invoice photo and the fields read from it leave this computer; visits, notes, and recordings never do.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreatingView</name>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel creating patient</source>
        <extracomment>Cancel button accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for a patient, or type a new name to create one.</source>
        <extracomment>Subtitle above the patient search box when creating a visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type patient name…</source>
        <extracomment>Patient name input placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient name</source>
        <extracomment>Patient name field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use ↑↓ to select, Enter to confirm</source>
        <extracomment>Keyboard navigation hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start typing your notes…</source>
        <extracomment>Rich text editor placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit notes</source>
        <extracomment>Visit notes field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit date</source>
        <extracomment>Screen reader: which date the new visit&apos;s date button shows</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomTimelineDetailView</name>
    <message>
        <source>Start</source>
        <extracomment>Start date stat label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <extracomment>End date stat label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No additional information for this tracking.</source>
        <extracomment>No custom-mode data placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milestones</source>
        <extracomment>Milestones section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recurring control</source>
        <extracomment>Recurrence section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generated controls</source>
        <extracomment>Generated occurrences label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomTimelineTab</name>
    <message>
        <source>Tracking name</source>
        <extracomment>Custom timeline name field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E.g. Postpartum tracking</source>
        <extracomment>Custom timeline name field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start from a template</source>
        <extracomment>Start-from-template picker button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start date</source>
        <extracomment>Custom timeline start date label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End date</source>
        <extracomment>Custom timeline end date label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>optional</source>
        <extracomment>Optional field marker</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove end date</source>
        <extracomment>Clear optional timeline end date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add end date</source>
        <extracomment>Add end date button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defined milestones</source>
        <extracomment>Custom timeline mode: defined milestones</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recurring control</source>
        <extracomment>Custom timeline mode: recurring control</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milestones · %1</source>
        <extracomment>Milestones count section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each on its own date</source>
        <extracomment>Milestones section hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add milestone</source>
        <extracomment>Add milestone button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat every</source>
        <extracomment>Recurrence interval prefix
----------
Recurrence interval field, read by screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until the end date</source>
        <extracomment>Recurrence interval suffix</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control title (e.g. Blood pressure check)</source>
        <extracomment>Recurrence title field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description — what to check at each control (optional)</source>
        <extracomment>Recurrence description field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add an end date above to generate the controls. Without it the tracking would be indefinite.</source>
        <extracomment>Recurrence missing end date explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as template</source>
        <extracomment>Save as template toggle title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reusable with any patient, with this configuration already loaded.</source>
        <extracomment>Save as template toggle description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved as</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailFooter</name>
    <message>
        <source>Reopen</source>
        <extracomment>Reopen timeline button</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditableDate</name>
    <message>
        <source>%1: %2</source>
        <extracomment>Screen reader name of an editable date: which date it is (%1) and the date shown (%2)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press to change the date and time</source>
        <extracomment>Screen reader description of an editable date and time: what pressing it does</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press to change the date</source>
        <extracomment>Screen reader description of an editable date: what pressing it does</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EpisodeCard</name>
    <message>
        <source>ACTIVE</source>
        <extracomment>Active status badge</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorAlert</name>
    <message>
        <source>Error</source>
        <extracomment>Error alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss an error alert</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>File name</source>
        <extracomment>Qt&apos;s file picker: the label of the name typed for a file to save</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <extracomment>Qt&apos;s file picker: the label of the file types shown</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileTranscriptionError</name>
    <message>
        <source>The selected language is not supported for on-device transcription</source>
        <extracomment>File transcription error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No transcription model is installed</source>
        <extracomment>File transcription error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording&apos;s audio could not be read</source>
        <extracomment>File transcription error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transcription could not be completed</source>
        <extracomment>File transcription error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transcription was cancelled</source>
        <extracomment>File transcription error</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FollowUps</name>
    <message>
        <source>The end date is before the start date. Choose a later end date or remove it.</source>
        <extracomment>Custom timeline form: the end date lies before the start date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interval must be at least 1.</source>
        <extracomment>Custom timeline form: the recurring interval is 0 or less</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing end date</source>
        <extracomment>Recurrence preview: missing end date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No controls in range</source>
        <extracomment>Recurrence preview: no occurrences in range</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Generates %n control(s)</source>
        <extracomment>Recurrence preview: N occurrences</extracomment>
        <translation>
            <numerusform>Generates %n control</numerusform>
            <numerusform>Generates %n controls</numerusform>
        </translation>
    </message>
    <message>
        <source>Open-ended</source>
        <extracomment>Open-ended duration</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n d</source>
        <extracomment>Duration in days</extracomment>
        <translation>
            <numerusform>%n d</numerusform>
            <numerusform>%n d</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n wk</source>
        <extracomment>Duration in weeks</extracomment>
        <translation>
            <numerusform>%n wk</numerusform>
            <numerusform>%n wk</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>+%n more</source>
        <extracomment>Occurrence overflow chip</extracomment>
        <translation>
            <numerusform>+%n more</numerusform>
            <numerusform>+%n more</numerusform>
        </translation>
    </message>
    <message>
        <source>days</source>
        <extracomment>Date unit: days</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weeks</source>
        <extracomment>Date unit: weeks</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>months</source>
        <extracomment>Date unit: months</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day %1</source>
        <extracomment>Milestone day-offset spine label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wk %1</source>
        <extracomment>Milestone week-offset spine label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mo %1</source>
        <extracomment>Milestone month-offset spine label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milestones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This patient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next · %1</source>
        <extracomment>Next date for an active episode</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark complete</source>
        <extracomment>Mark timeline complete</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This permanently deletes the tracking AND the prenatal dating form with the dates you entered (last period, ultrasound, or transfer). This action cannot be undone.</source>
        <extracomment>Delete pregnancy tracking confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This permanently deletes the reminder. This action cannot be undone.</source>
        <extracomment>Delete reminder confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This permanently deletes the tracking and its milestones. This action cannot be undone.</source>
        <extracomment>Delete custom tracking confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ll be notified automatically.</source>
        <extracomment>Reminder footer hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plan follows the dating method.</source>
        <extracomment>Pregnancy footer hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Will be saved as a reusable template.</source>
        <extracomment>Custom footer hint, saving as template</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For this patient only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <extracomment>Create reminder button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save and start</source>
        <extracomment>Save template and start tracking button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start tracking</source>
        <extracomment>Start tracking button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track only %1</source>
        <extracomment>Track only the currently selected dating method</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Track the %n methods separately</source>
        <extracomment>Track all completed dating methods as separate timelines</extracomment>
        <translation>
            <numerusform>Track the %n method separately</numerusform>
            <numerusform>Track the %n methods separately</numerusform>
        </translation>
    </message>
    <message>
        <source>The follow-up could not be saved: %1</source>
        <extracomment>New follow-up sheet: the follow-up could not be stored; the reason follows</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last menstrual period date</source>
        <extracomment>LMP date field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sonogram date</source>
        <extracomment>Ultrasound date field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weeks at sonogram</source>
        <extracomment>Ultrasound GA weeks field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days at sonogram</source>
        <extracomment>Ultrasound GA days field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer date</source>
        <extracomment>IVF transfer date field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Embryo type</source>
        <extracomment>IVF embryo type field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day 5 blastocyst</source>
        <extracomment>IVF embryo type option</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day 3 embryo</source>
        <extracomment>IVF embryo type option</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated due date</source>
        <extracomment>Known EDD date field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last period</source>
        <extracomment>Pregnancy dating method: last menstrual period</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sonogram</source>
        <extracomment>Pregnancy dating method: ultrasound</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVF</source>
        <extracomment>Pregnancy dating method: IVF</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Known EDD</source>
        <extracomment>Pregnancy dating method: known due date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Naegele&apos;s rule: EDD = LMP + 280 days.</source>
        <extracomment>LMP dating method hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gestational age measured on the sonogram sets day 0.</source>
        <extracomment>Ultrasound dating method hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day 5 subtracts 19 days; day 3 subtracts 17 days from the transfer date.</source>
        <extracomment>IVF dating method hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The EDD is entered directly; the rest is calculated backward.</source>
        <extracomment>Known EDD dating method hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This date is in the future. Check the date entered.</source>
        <extracomment>Pregnancy dating form: a last period, sonogram or transfer date after today</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next week</source>
        <extracomment>Reminder date shortcut</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <extracomment>Reminder date shortcut</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6 months</source>
        <extracomment>Reminder date shortcut</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other date</source>
        <extracomment>Reminder date shortcut: custom</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control</source>
        <extracomment>Reminder quick category
----------
Untitled recurrence fallback</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <extracomment>Reminder quick category</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>Reminder quick category</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recurring control</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n milestone(s)</source>
        <translation>
            <numerusform>%n milestone</numerusform>
            <numerusform>%n milestones</numerusform>
        </translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>Reminder detail title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking (default name)</source>
        <extracomment>Default custom timeline name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>Pregnancy fallback title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this reminder?</source>
        <extracomment>Delete reminder confirmation title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this?</source>
        <extracomment>Delete timeline confirmation title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This permanently deletes the pregnancy tracking. This action cannot be undone.</source>
        <extracomment>Delete pregnancy timeline confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weeks %1–%2</source>
        <extracomment>Milestone week range</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milestone</source>
        <extracomment>Untitled milestone fallback</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every %1 %2</source>
        <extracomment>Recurrence interval summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reminder could not be saved: %1</source>
        <extracomment>Reminder detail: the edits could not be stored; they stay on screen</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active · %1</source>
        <extracomment>Active episodes section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reminder could not be saved: it was deleted in another window or on another computer.</source>
        <extracomment>Reminder detail: the reminder was deleted elsewhere while its sheet was open</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FollowUpsRailCard</name>
    <message>
        <source>Follow-ups</source>
        <extracomment>Rail card title: active follow-up tracking</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No active follow-ups.</source>
        <extracomment>Empty follow-ups rail card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>History link in rail card</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GenerateClaimView</name>
    <message>
        <source>Claim form</source>
        <extracomment>Claim form screen title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving…</source>
        <extracomment>Claim form toolbar: the claim is being drawn and saved</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Claim form toolbar: the claim is saved</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Claim form toolbar: close without saving</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print…</source>
        <extracomment>Claim form toolbar: print the claim (saves it first)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <extracomment>Claim form toolbar: export the claim as a PDF file (saves it first)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save claim</source>
        <extracomment>Claim form toolbar: save the claim</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <extracomment>File type of the claim form in the export dialog</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make these the default for future claims?</source>
        <extracomment>Claim form: after saving, whether the changed values become the defaults</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just this claim</source>
        <extracomment>Claim form defaults prompt: keep the changes for this claim only</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as default</source>
        <extracomment>Claim form defaults prompt: write the changes to the patient and the profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryRow</name>
    <message>
        <source>Stopped early</source>
        <extracomment>Badge for a timeline stopped before its expected end date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions</source>
        <extracomment>Follow-up actions menu button, read by screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reopen</source>
        <extracomment>Reopen timeline menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Home</source>
        <extracomment>Visit Home toolbar title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new visit</source>
        <extracomment>New visit button help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good morning</source>
        <extracomment>Home greeting before noon</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <extracomment>Home greeting during the afternoon</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good evening</source>
        <extracomment>Home greeting in the evening</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IdentityTab</name>
    <message>
        <source>Used to pre-fill claims and documents. Synced across your devices.</source>
        <extracomment>Provider profile help</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure…</source>
        <extracomment>Launch the onboarding flow</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor</source>
        <extracomment>Settings section: doctor identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>Honorific field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Practice (PSS)</source>
        <extracomment>Settings section: practice identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name / PSS</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageData</name>
    <message>
        <source>Mivra could not open this file.</source>
        <extracomment>A picture file the doctor chose cannot be opened</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This picture is larger than 20 MB. Choose a smaller one.</source>
        <extracomment>A picture file the doctor chose is over the size limit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <extracomment>A picture file the doctor chose is empty</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportProgressOverlay</name>
    <message>
        <source>Decompressing archive…</source>
        <extracomment>Import phase: decompressing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifying integrity…</source>
        <extracomment>Import phase: verifying</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing patients…</source>
        <extracomment>Import phase: importing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Import phase: done</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n patient(s)</source>
        <extracomment>Import progress patient count: %1 patients imported of %n</extracomment>
        <translation>
            <numerusform>%1 of %n patient</numerusform>
            <numerusform>%1 of %n patients</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InsuranceClaimsRailCard</name>
    <message>
        <source>Insurance Claims</source>
        <extracomment>Rail card title: patient&apos;s finished claims</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InsuranceTab</name>
    <message>
        <source>You haven&apos;t added any insurers yet — search below to add the ones you accept.</source>
        <extracomment>Empty accepted insurers state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor&apos;s code</source>
        <extracomment>Per-insurer doctor code field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <extracomment>Stop accepting this insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop showing this insurer as accepted. Its saved código isn&apos;t lost — re-add it later via search to pick up where you left off.</source>
        <extracomment>Disable insurer tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search insurers to add…</source>
        <extracomment>Insurer search field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add all insurers</source>
        <extracomment>Accept every catalog insurer in one action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All insurers are already added to your profile.</source>
        <extracomment>Shown instead of the search field once every catalog insurer has been accepted</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No insurers match “%1”.</source>
        <extracomment>No insurer names matched the typed search query; %1 is the search text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your visit prices</source>
        <extracomment>Pricing section</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InsuranceView</name>
    <message>
        <source>Add Claims</source>
        <extracomment>File dialog title: choosing invoice photos or PDFs to add as claims</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice photos and PDFs (*.jpg *.jpeg *.png *.heic *.heif *.tif *.tiff *.pdf)</source>
        <extracomment>File dialog filter: invoice photos and PDF files</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop to add claims</source>
        <extracomment>Insurance drop-target overlay label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance</source>
        <extracomment>Insurance destination toolbar title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Claims…</source>
        <extracomment>Primary action: import claim photos via the file picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InsurerPicker</name>
    <message>
        <source>No insurer</source>
        <extracomment>No insurer selected</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add insurer…</source>
        <extracomment>Add an insurer not in the list, opens Settings</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceAccountCard</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in again…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceAccountCards</name>
    <message>
        <source>Your Anthropic account</source>
        <extracomment>Claude account card subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your OpenAI account</source>
        <extracomment>ChatGPT account card subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra uses whichever account is connected. If both are, it uses the one with available usage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s shared with your account…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Codex?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your existing Codex command will be left untouched. Mivra will install its verified pinned version separately.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceAccountConsentSheet</name>
    <message>
        <source>Only for reading Claims invoices — nothing else changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What leaves this computer</source>
        <extracomment>Invoice account disclosure heading</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The invoice photo being read, and the fields read from it — insurer, patient name, ID number, date, and amount. It goes to your own account, one invoice at a time.</source>
        <extracomment>Invoice account disclosure detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What never leaves</source>
        <extracomment>Invoice account disclosure heading</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit recordings, transcripts, notes, and patient charts stay on this computer, exactly as before.</source>
        <extracomment>Invoice account disclosure detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check your account&apos;s training setting</source>
        <extracomment>Invoice account disclosure heading</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review your account&apos;s data controls before you connect.</source>
        <extracomment>Invoice account disclosure detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open data settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn this off anytime: Settings → Insurance &amp; pricing → Disconnect. From that moment nothing leaves this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agree &amp; connect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceAccountSection</name>
    <message>
        <source>Invoice reading (AI)</source>
        <extracomment>Title of the block where the doctor connects an AI account</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photographed invoices are read using an AI account you already have — your Claude or ChatGPT plan. Only the invoice photo and the fields read from it leave this computer; visits, notes, and recordings never do.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceAuthorizationActionsFooter</name>
    <message>
        <source>Try extraction again</source>
        <extracomment>Authorization sheet: retry extraction</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard corrections</source>
        <extracomment>Authorization sheet: explicit destructive discard</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <extracomment>Authorization sheet: skip this claim, draft saved, advance to the next</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm &amp; Ready</source>
        <extracomment>Authorization sheet primary action</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceAuthorizationSheet</name>
    <message>
        <source>Review claim</source>
        <extracomment>Authorization review title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close authorization review</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice unavailable</source>
        <extracomment>Authorization sheet: invoice could not be loaded</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit</source>
        <extracomment>Visit matcher section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs your check</source>
        <extracomment>Authorization sheet: emphasized low-confidence/missing fields</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other fields</source>
        <extracomment>Authorization sheet: confirmed/clean fields under disclosure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raw OCR text</source>
        <extracomment>Disclosure for raw OCR output</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard corrections?</source>
        <extracomment>Authorization sheet: discard confirmation title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This throws away your corrections for this claim — reopening it will show the original machine reading again.</source>
        <extracomment>Authorization sheet: discard confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Discard corrections button</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvoiceImageView</name>
    <message>
        <source>Previous page</source>
        <extracomment>Previous page of a multi-page invoice</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <extracomment>Next page of a multi-page invoice</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This invoice file could not be opened</source>
        <extracomment>Invoice file present but it could not be opened or holds no picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image not available on this device yet</source>
        <extracomment>Invoice image still syncing from another device</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LedgerTable</name>
    <message>
        <source>Insurer / period</source>
        <extracomment>Ledger column</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claimed</source>
        <extracomment>Ledger column</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Ledger column</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>Ledger column</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LineItemTable</name>
    <message>
        <source>%1, row %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveRecordingBanner</name>
    <message>
        <source>Recording now — check back when it&apos;s done.</source>
        <extracomment>Live recording banner in recordings browser</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>Delete All My Data?</source>
        <extracomment>Delete all data alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All</source>
        <extracomment>Delete all button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Update</source>
        <extracomment>Title of the alert that tells what became of an update check</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss the update alert</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard the new visit&apos;s notes?</source>
        <extracomment>New visit: title of the question asked when another patient is opened before the new visit&apos;s patient was chosen</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes you typed are saved once you choose this visit&apos;s patient in its search. Opening another record now discards them.</source>
        <extracomment>New visit: what opening another patient&apos;s record does to the notes typed for a new visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <extracomment>New visit: stay on the new visit with its notes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard Notes</source>
        <extracomment>New visit: drop the typed notes and open the chosen patient&apos;s record</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Sync unavailable</source>
        <extracomment>title for keychain access failure at launch</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra could not open this computer&apos;s keyring, so sync has not started. Unlock the keyring and relaunch the app. Your local data was left unchanged.</source>
        <extracomment>keychain access failure explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss keychain access alert
----------
dismiss the unfinished import alert</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import did not finish</source>
        <extracomment>title of the alert at launch when an archive import was cut off by quitting</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MilestoneRow</name>
    <message>
        <source>At</source>
        <extracomment>Milestone offset prefix (&quot;at&quot; as in &quot;at 7 days&quot;)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milestone offset</source>
        <extracomment>Milestone offset field, read by screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove milestone</source>
        <extracomment>Remove a milestone, read by screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milestone title</source>
        <extracomment>Milestone title field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description — what to check at this visit (optional)</source>
        <extracomment>Milestone description field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Mivra</name>
    <message>
        <source>Unknown error</source>
        <extracomment>Fallback error description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database error: %@</source>
        <extracomment>Database error description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed: %@</source>
        <extracomment>Import error description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not add attachment</source>
        <extracomment>Attachment error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient not found</source>
        <extracomment>Patient lookup error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit not found</source>
        <extracomment>Visit lookup error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient name cannot be empty</source>
        <extracomment>Patient validation error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the selected file</source>
        <extracomment>File reading error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try restarting the application. If the problem persists, contact support.</source>
        <extracomment>Database error recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the file format and try again.</source>
        <extracomment>Import error recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that you have enough disk space and try again.</source>
        <extracomment>Attachment error recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a different patient from the sidebar.</source>
        <extracomment>Patient lookup recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please try again.</source>
        <extracomment>Generic error recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid patient name.</source>
        <extracomment>Patient validation recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ensure the file exists and you have permission to read it.</source>
        <extracomment>File reading recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All</source>
        <extracomment>Delete all button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>OK button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>Time label for date picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Color</source>
        <extracomment>Reset text to default color</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <extracomment>Error alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Patient</source>
        <extracomment>New patient button/title
----------
New patient button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New patient…</source>
        <extracomment>New patient menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new patient</source>
        <extracomment>Create new patient help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all my data…</source>
        <extracomment>Delete all data menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All My Data?</source>
        <extracomment>Delete all data alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Patient Selected</source>
        <extracomment>Empty state label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a patient from the sidebar to view their information, or create a new patient to get started</source>
        <extracomment>Empty state message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Patient Name</source>
        <extracomment>Edit patient name button and alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <extracomment>Delete patient button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Patient?</source>
        <extracomment>Delete patient alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new visit for this patient</source>
        <extracomment>New visit button help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No notes</source>
        <extracomment>No notes placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start typing your notes…</source>
        <extracomment>Rich text editor placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use ↑↓ to select, Enter to confirm</source>
        <extracomment>Keyboard navigation hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type patient name…</source>
        <extracomment>Patient name input placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel creating patient</source>
        <extracomment>Cancel button accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient name</source>
        <extracomment>Patient name field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit notes</source>
        <extracomment>Visit notes field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search patients</source>
        <extracomment>Search field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Clear search button accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to change date</source>
        <extracomment>Click to change date help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double click to change date</source>
        <extracomment>Double click to change date accessibility hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No previous visits</source>
        <extracomment>No previous visits in autocomplete</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search visits</source>
        <extracomment>Visit Home feed search field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your day will appear here</source>
        <extracomment>Visit Home empty-state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each visit shows up in this feed with its note, so you can pick up where the conversation left off. Start with your first visit.</source>
        <extracomment>Visit Home empty-state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start First Visit</source>
        <extracomment>Visit Home empty-state action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No note drafted.</source>
        <extracomment>Visit Home row with no note prose</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit note preview</source>
        <extracomment>Loading copy while Visit Home note prose decodes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments</source>
        <extracomment>Attachments section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <extracomment>Add attachment button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Insurance Invoice</source>
        <extracomment>Add insurance invoice attachment button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop files here to attach</source>
        <extracomment>Attachment drop zone hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Open attachment menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Attachment</source>
        <extracomment>Delete attachment menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Attachment?</source>
        <extracomment>Delete attachment alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcribing audio…</source>
        <extracomment>Progress label while file is being transcribed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcription Failed</source>
        <extracomment>Label when transcription could not complete</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Transcription</source>
        <extracomment>Button to retry a failed transcription</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize Images on Attach</source>
        <extracomment>Settings toggle: downscale and re-encode photo attachments to save space</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize…</source>
        <extracomment>Menu item to run storage optimization</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize storage?</source>
        <extracomment>Alert title to confirm storage optimization</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This removes unused files, converts recordings to a smaller format, and permanently deletes older same-day versions of visit notes on all your devices (the original and the latest version of each day are kept). This cannot be undone. Continue?</source>
        <extracomment>Alert before running storage optimization — must disclose that revision history is permanently deleted</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize</source>
        <extracomment>Confirm button to run storage optimization</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize complete</source>
        <extracomment>Alert title after storage optimization succeeds</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimize failed</source>
        <extracomment>Alert title when storage optimization fails</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T1</source>
        <extracomment>First trimester abbreviation on pregnancy timeline card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T2</source>
        <extracomment>Second trimester abbreviation on pregnancy timeline card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T3</source>
        <extracomment>Third trimester abbreviation on pregnancy timeline card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient Schedule</source>
        <extracomment>Toolbar button and view title for the schedule of patients with upcoming due dates</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Active Schedules</source>
        <extracomment>Agenda empty-state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active follow-ups will appear here after you add them.</source>
        <extracomment>Agenda empty-state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overdue</source>
        <extracomment>Patient schedule section: patients past their due date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due This Week</source>
        <extracomment>Patient schedule section: patients due within 7 days</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due This Month</source>
        <extracomment>Patient schedule section: patients due within 30 days</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due Next Month</source>
        <extracomment>Patient schedule section: patients due in 31–60 days</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coming Up</source>
        <extracomment>Patient schedule section: patients due in 60+ days</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due today</source>
        <extracomment>EDD countdown label when a patient is due today</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due tomorrow</source>
        <extracomment>EDD countdown label when a patient is due tomorrow</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete %@ and all their visits? This action cannot be undone.</source>
        <extracomment>Delete patient confirmation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit #%lld</source>
        <extracomment>Visit number in timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 visit</source>
        <extracomment>Visit Home day summary with one visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld visits</source>
        <extracomment>Visit Home day summary visit count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 claim needs review</source>
        <extracomment>Visit Home day attention summary with one claim</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld claims need review</source>
        <extracomment>Visit Home day attention summary claim count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open visit for %@</source>
        <extracomment>Visit Home row chevron accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new: %@</source>
        <extracomment>Create new patient option in autocomplete</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete &quot;%@&quot;? This cannot be undone.</source>
        <extracomment>Delete attachment confirmation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments (%lld)</source>
        <extracomment>Attachment section header with count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording %lld</source>
        <extracomment>Segment header in transcript view, e.g. &apos;Recording 1&apos;. Parameter is the recording number.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In 1 day</source>
        <extracomment>EDD countdown when due in exactly 1 day</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In %lld days</source>
        <extracomment>EDD countdown with number of days until due date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 day overdue</source>
        <extracomment>EDD countdown when 1 day past due date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld days overdue</source>
        <extracomment>EDD countdown with number of days past due date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seen %@</source>
        <extracomment>Last visit relative time in patient schedule row (e.g. &apos;Seen 3 days ago&apos;)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re all set—storage is already lean.</source>
        <extracomment>Shown when optimization found nothing to remove</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days after send (default)</source>
        <extracomment>Explains where a claim report&apos;s due date came from</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes Edited</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Changed</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category Changed</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurer Changed</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Consultation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outpatient Procedure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>Sidebar date header for today&apos;s visits
----------
Visits shortcut period: the current day</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesterday</source>
        <extracomment>Sidebar date header for yesterday&apos;s visits
----------
Visits shortcut period: the day before the current day</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow-up</source>
        <extracomment>Default progress label for a timeline whose context lives in its free-text note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Tracking</source>
        <extracomment>Generic deactivate action for a clinical timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Tracking?</source>
        <extracomment>Generic deactivate alert title for clinical timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will stop tracking for this patient. You can start tracking it again from this patient&apos;s record.</source>
        <extracomment>Generic deactivate alert message for clinical timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <extracomment>Label for the end date on a custom timeline card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Source label for a custom timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Prenatal Ultrasound</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm pregnancy and estimate gestational age</source>
        <extracomment>First ultrasound milestone detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Trimester Screening</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nuchal translucency ultrasound and blood tests</source>
        <extracomment>First trimester screening milestone detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anatomy Scan</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detailed fetal anatomy ultrasound</source>
        <extracomment>Anatomy scan milestone detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glucose Challenge Test</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gestational diabetes screening</source>
        <extracomment>Glucose test milestone detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group B Strep Test</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GBS vaginal/rectal culture</source>
        <extracomment>GBS test milestone detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Term</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected delivery window</source>
        <extracomment>Full term milestone detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last menstrual period date</source>
        <extracomment>Original LMP used to date a pregnancy</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Known due date</source>
        <extracomment>Original known due date used to date a pregnancy</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculated reference date</source>
        <extracomment>Calculated LMP-equivalent date; the original pregnancy dating inputs are not retained</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lldw</source>
        <extracomment>Gestational age weeks abbreviation, no space (e.g. &quot;37w&quot;)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lldd</source>
        <extracomment>Gestational age days abbreviation, no space (e.g. &quot;2d&quot;)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EDD</source>
        <extracomment>Estimated Due Date abbreviation used on clinical timeline card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Based on Last Period</source>
        <extracomment>Source label for LMP-based pregnancy timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Based on Ultrasound</source>
        <extracomment>Source label for ultrasound-based pregnancy timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Based on IVF Transfer</source>
        <extracomment>Source label for IVF-based pregnancy timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Based on Known Due Date</source>
        <extracomment>Source label for known-EDD-based pregnancy timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow-up Date</source>
        <extracomment>Label for the reminder target date on the timeline card</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>Source label for a reminder timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss Reminder</source>
        <extracomment>Button to deactivate a reminder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark Reminder Complete?</source>
        <extracomment>Alert title when confirming reminder completion from a context that still asks</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reminder is marked complete and hidden from the schedule. You can mark it incomplete again from this patient’s record.</source>
        <extracomment>Explains reminder completion is reversible and keeps the record</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application Support directory not available</source>
        <extracomment>File storage initialization error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient name cannot exceed %lld characters</source>
        <extracomment>Patient validation error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please use a shorter name (maximum %lld characters).</source>
        <extracomment>Patient validation recovery suggestion</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit not found while attaching a file</source>
        <extracomment>Attachment error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This week</source>
        <extracomment>Visits shortcut period: the current calendar week</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last week</source>
        <extracomment>Visits shortcut period: the calendar week before the current one</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weeks before</source>
        <extracomment>Visits shortcut period: whole weeks before the week of a reference date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specific day</source>
        <extracomment>Visits shortcut period: the day of a reference date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was a problem understanding that period.</source>
        <extracomment>Visits shortcut answer when the asked period gives no dates</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here are the visits.</source>
        <extracomment>Visits shortcut answer, shown below the count of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patients visited today</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patients visited yesterday</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patients visited this week</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patients visited last week</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patients visited in that period</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patients visited on that day</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No visits</source>
        <extracomment>Visits shortcut card title when no visit falls in the period</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No visits match this period.</source>
        <extracomment>Visits shortcut card description when no visit falls in the period</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>Coarse processing time: under a minute</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>about a minute</source>
        <extracomment>Coarse processing time: about a minute</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a few minutes</source>
        <extracomment>Coarse processing time: several minutes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photo could not be read</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit required</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs review</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Attention shelf/queue action: retry a failed extraction</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose visit</source>
        <extracomment>Attention shelf/queue action: link an unlinked photo to a visit
----------
Attention shelf/queue action: link a claim to a visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review %lld fields</source>
        <extracomment>Attention shelf/queue action: review multiple flagged fields</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review 1 field</source>
        <extracomment>Attention shelf/queue action: review one flagged field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading invoice…</source>
        <extracomment>Claims Queue per-claim processing state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queued</source>
        <extracomment>Claims Queue per-claim processing state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing</source>
        <extracomment>Claims Queue per-claim fallback processing state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <extracomment>Claims Queue row waiting for doctor resume</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading paused — connect an account or try again.</source>
        <extracomment>Claims Queue per-claim state when every extraction account is unavailable</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review &amp; send</source>
        <extracomment>Ledger next action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record payment</source>
        <extracomment>Ledger next action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review difference</source>
        <extracomment>Ledger next action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Ledger next action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same name</source>
        <extracomment>Visit match reason: name only</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and </source>
        <extracomment>Visit match reason joiner</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same name and %@</source>
        <extracomment>Visit match reason: name plus corroborating signals</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same insurer</source>
        <extracomment>Visit match reason fragment</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same date</source>
        <extracomment>Visit match reason fragment</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a matching member ID</source>
        <extracomment>Visit match reason fragment</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 claim of this month is not ready to report. Review it first.</source>
        <extracomment>Claim report submission refused: one claim of the insurer&apos;s month still needs review</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld claims of this month are not ready to report. Review them first.</source>
        <extracomment>Claim report submission refused: some claims of the insurer&apos;s month still need review</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The payment could not be saved: %@</source>
        <extracomment>Shown when a claim report&apos;s status or payment could not be stored</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patient visited today</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patient visited yesterday</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patient visited this week</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patient visited last week</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patient visited in that period</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld patient visited on that day</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The invoice image couldn&apos;t be read.</source>
        <extracomment>Extraction error: unreadable image</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected extraction engine isn&apos;t installed. Reading is paused.</source>
        <extracomment>Extraction error: engine missing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to the selected extraction engine. Reading is paused.</source>
        <extracomment>Extraction error: not signed in</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction engine login expired. Reading is paused.</source>
        <extracomment>Extraction error: login expired</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction engine is temporarily rate limited. Reading is paused; try again after it resets.</source>
        <extracomment>Extraction error: rate limited</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction engine subscription is unavailable. Reading is paused.</source>
        <extracomment>Extraction error: subscription</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction engine is offline. Reading is paused.</source>
        <extracomment>Extraction error: offline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction engine returned an invalid response.</source>
        <extracomment>Extraction error: invalid response</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction response did not match this invoice.</source>
        <extracomment>Extraction error: source mismatch</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction response contained an inconsistent amount.</source>
        <extracomment>Extraction error: suspicious amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction response duplicated a recent invoice.</source>
        <extracomment>Extraction error: duplicate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No extraction account is available. Reading is paused.</source>
        <extracomment>Extraction error: connection unavailable</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device doesn&apos;t read invoices — the Mac processes them and the results sync back.</source>
        <extracomment>Extraction error: capture-only device</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Date</source>
        <extracomment>Unset date field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show calendar</source>
        <extracomment>Date field: the button that opens the month calendar</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous month</source>
        <extracomment>Date picker: show the previous month</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <extracomment>Date picker: show the next month</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date: %@</source>
        <extracomment>Screen reader label of the editable date, with the date shown</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hour</source>
        <extracomment>Editable date: hour of the visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minute</source>
        <extracomment>Editable date: minute of the visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bold</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italic</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underline</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strikethrough</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bullet list</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbered list</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <extracomment>Text color tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orange</source>
        <extracomment>Text color tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>Text color tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <extracomment>Text color tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purple</source>
        <extracomment>Text color tooltip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy/contract no.</source>
        <comment>Claim field — póliza or contrato</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan</source>
        <comment>Claim field — insurance plan type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regime</source>
        <comment>Claim field — SeNaSa&apos;s tipo de régimen</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient code</source>
        <comment>Claim field — the insurer&apos;s per-patient code</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID type</source>
        <comment>Claim field — cédula vs pasaporte</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member role</source>
        <comment>Claim field — titular vs dependiente</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relationship</source>
        <comment>Claim field — parentesco</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy holder</source>
        <comment>Claim field — afiliado principal</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy holder ID</source>
        <comment>Claim field — cédula del titular</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Employer</source>
        <comment>Claim field — empresa</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Employer phone</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinical record no.</source>
        <comment>Claim field — expediente clínico</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorization no.</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorized by</source>
        <comment>Claim field — autorizado por</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorization date</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service type</source>
        <comment>Claim field — the form&apos;s tipo de servicio</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service detail (other)</source>
        <comment>Claim field — otros specify</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim kind</source>
        <comment>Claim field — tipo de reclamación</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service time</source>
        <comment>Claim field — hora</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AM/PM</source>
        <comment>Claim field — meridiem</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift</source>
        <comment>Claim field — hora de servicio diurno/nocturno</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center type</source>
        <comment>Claim field — tipo de centro</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provisional diagnosis</source>
        <comment>Claim field — probable/initial diagnosis</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnosis</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnosis code</source>
        <comment>Claim field — CIE code</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procedure</source>
        <comment>Claim field — the performed procedure, standalone (no table)</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procedure code (CUP)</source>
        <comment>Claim field — Código Único de Procedimiento</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition origin</source>
        <comment>Claim field — origen del padecimiento</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calling doctor</source>
        <comment>Claim field — médico que realizó la llamada</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calling doctor specialty</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialist called at</source>
        <comment>Claim field — hora de llamada</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialist arrived at</source>
        <comment>Claim field — hora de llegada</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Observations</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hospitalized</source>
        <comment>Claim field — paciente hospitalizado</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Admission</source>
        <comment>Claim field — fecha de ingreso</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discharge</source>
        <comment>Claim field — fecha de alta</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total days</source>
        <comment>Claim field — días de internamiento</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room no.</source>
        <comment>Claim field — habitación</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room rate</source>
        <comment>Claim field — valor habitación</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surgery date</source>
        <comment>Claim field — fecha cirugía</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ward admission</source>
        <comment>Claim field — ingreso en sala</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discharge state</source>
        <comment>Claim field — estado de salida</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total expenses</source>
        <comment>Claim field — total gastos incurridos</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total authorized</source>
        <comment>Claim field — total autorizado</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient pays</source>
        <comment>Claim field — copago/diferencia a pagar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit price total</source>
        <comment>Claim field — total precio unitario</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice no.</source>
        <comment>Claim field — factura no.</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAF</source>
        <comment>Claim field — SeNaSa&apos;s billing authorization number</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor&apos;s code</source>
        <comment>Claim field — the doctor&apos;s own código with the insurer, prefilled from Settings; edits stay on this claim</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor email</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor mobile</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processed by</source>
        <comment>Claim field — procesado por</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pay to</source>
        <comment>Claim field — pagar a</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pay-to name</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pay-to code</source>
        <comment>Claim field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Membership &amp; authorization</source>
        <comment>Claim editor section</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service</source>
        <comment>Claim editor section</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hospitalization</source>
        <comment>Claim editor section</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amounts</source>
        <comment>Claim editor section</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider details</source>
        <comment>Claim editor section</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorization</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procedure</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qty</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit price</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not covered</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorized</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copago</source>
        <comment>Line item column header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice profile could not be read. Its details are not filled in.</source>
        <comment>Claim form: the provider profile failed to load</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select an insurer before saving.</source>
        <comment>No insurer selected error</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PSS / Clinic</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor name</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor&apos;s ID number</source>
        <comment>Claim field — the doctor&apos;s Dominican cédula</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RNC</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialty</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinic phone</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID number</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NSS</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neighborhood</source>
        <comment>Claim field — the Dominican sector</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>City</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member/carnet no.</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient name</source>
        <comment>Changed field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Birthdate</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinic code</source>
        <comment>Field</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price (%1)</source>
        <comment>Changed price field</comment>
        <extracomment>Changed price field; %1 is the visit type, as &quot;Consultation&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice profile has not been read, so nothing was kept as defaults.</source>
        <comment>Claim form: keeping defaults refused before the provider profile loaded</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Squared</source>
        <comment>Stamp style</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Round seal</source>
        <comment>Stamp style</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double</source>
        <comment>Stamp style</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plain</source>
        <comment>Stamp style</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buttons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance invoice</source>
        <extracomment>Fallback invoice title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlinked</source>
        <extracomment>Invoice not linked to a patient</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That visit is no longer available for this patient. Choose another visit.</source>
        <extracomment>Authorization stale visit error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim changed before it could be confirmed. Review the latest version and try again.</source>
        <extracomment>Authorization raced invoice error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete the required fields and choose a visit before confirming.</source>
        <extracomment>Authorization validation error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image not available on this device yet.</source>
        <extracomment>Extraction error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup couldn&apos;t be downloaded. Please try again.</source>
        <extracomment>Invoice account setup download error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup couldn&apos;t be verified, so nothing was installed.</source>
        <extracomment>Invoice account setup verification error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup couldn&apos;t be completed. Please try again.</source>
        <extracomment>Invoice account setup installation error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extraction engine&apos;s answer was too large to read.</source>
        <extracomment>Extraction error: the tool printed far more than an invoice&apos;s answer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A newer claim for this visit was saved on another device. This claim was kept without the visit; open the visit&apos;s claim form again to see the newer one.</source>
        <extracomment>Claim form save: another device saved a newer claim for the same visit, which keeps the visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit&apos;s claim was already sent in a claim report, so this one was not saved. Open the visit&apos;s claim form again to see the claim that was sent.</source>
        <extracomment>Claim form save refused: the visit&apos;s claim is already in a claim report</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter an amount, for example %1.</source>
        <extracomment>Amount field error: nothing was typed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the amount in digits, for example %1.</source>
        <extracomment>Amount field error: the text is not an amount; %1 is an example amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the cents after &quot;%1&quot;, for example %2, so the amount can&apos;t be mistaken for thousands.</source>
        <extracomment>Amount field error: &quot;1,50&quot; where &quot;,&quot; separates thousands; %1 is the decimal mark, %2 an example</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The amount can&apos;t be negative.</source>
        <extracomment>Amount field error: a minus sign was typed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the amount out in digits, for example %1.</source>
        <extracomment>Amount field error: scientific notation such as 1e3 was typed; %1 is an example amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the digits 0 to 9, for example %1.</source>
        <extracomment>Amount field error: digits of another script were typed; %1 is an example amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The amount is too large.</source>
        <extracomment>Amount field error: the amount has more than 13 digits before the decimals</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Last visit: %@ • %n previous visit(s)</source>
        <extracomment>Last visit information in autocomplete; %@ is the day, %n the number of earlier visits</extracomment>
        <translation>
            <numerusform>Last visit: %@ • %n previous visit</numerusform>
            <numerusform>Last visit: %@ • %n previous visits</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unlinked file(s)</source>
        <extracomment>Optimize result: the count of unlinked files removed</extracomment>
        <translation>
            <numerusform>%n unlinked file</numerusform>
            <numerusform>%n unlinked files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n older visit history snapshot(s)</source>
        <extracomment>Optimize result: the count of older visit history snapshots removed</extracomment>
        <translation>
            <numerusform>%n older visit history snapshot</numerusform>
            <numerusform>%n older visit history snapshots</numerusform>
        </translation>
    </message>
    <message>
        <source>We freed about %1$@ by removing %2$@ and %3$@.</source>
        <extracomment>Optimize result: bytes + files + revisions. Args: byte string, file count text, revision count text.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We freed about %1$@ by removing %2$@.</source>
        <extracomment>Optimize result: bytes and files only. Args: byte string, file count text.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>We simplified visit history by removing %n older snapshot(s).</source>
        <extracomment>Optimize result: revisions only; %n is the revision count</extracomment>
        <translation>
            <numerusform>We simplified visit history by removing %n older snapshot.</numerusform>
            <numerusform>We simplified visit history by removing %n older snapshots.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Compressed %n audio recording(s), saving about %@.</source>
        <extracomment>Optimize result: audio transcoded; %n is the recording count, %@ the byte string</extracomment>
        <translation>
            <numerusform>Compressed %n audio recording, saving about %@.</numerusform>
            <numerusform>Compressed %n audio recordings, saving about %@.</numerusform>
        </translation>
    </message>
    <message>
        <source>Settings rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No automatic backup exists yet. Come back after Mivra has been open for a day.</source>
        <extracomment>Backup download error when no automatic backup exists</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording audio</source>
        <extracomment>Import: the audio of a recording whose file name is unknown</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t load your export code. Try again.</source>
        <extracomment>Export code load error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t generate a new code. Try again.</source>
        <extracomment>Export code regenerate error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download complete.</source>
        <extracomment>Backup download success summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Export complete: %n patient(s).</source>
        <extracomment>Export outcome; %n patients in the archive</extracomment>
        <translation type="vanished">
            <numerusform>Export complete: %n patient.</numerusform>
            <numerusform>Export complete: %n patients.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n attachment(s) could not be included.</source>
        <extracomment>Export outcome: attachments left out because their files were missing or unreadable</extracomment>
        <translation>
            <numerusform>%n attachment could not be included.</numerusform>
            <numerusform>%n attachments could not be included.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recording(s) could not be included.</source>
        <extracomment>Export outcome: recordings whose audio was missing or unreadable</extracomment>
        <translation>
            <numerusform>%n recording could not be included.</numerusform>
            <numerusform>%n recordings could not be included.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n insurance invoice(s) could not be included.</source>
        <extracomment>Export outcome: invoices whose files were missing or unreadable</extracomment>
        <translation>
            <numerusform>%n insurance invoice could not be included.</numerusform>
            <numerusform>%n insurance invoices could not be included.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n damaged record(s) were left out.</source>
        <extracomment>Export outcome: damaged or orphaned rows left out</extracomment>
        <translation type="vanished">
            <numerusform>%n damaged record was left out.</numerusform>
            <numerusform>%n damaged records were left out.</numerusform>
        </translation>
    </message>
    <message>
        <source>This archive was created by a newer version of Mivra. Update the app, then try again.</source>
        <extracomment>Import error for an archive sealed in a format this version cannot open
----------
Import error for a newer unsupported archive format</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export code does not open this archive. Check the 12 words and try again.</source>
        <extracomment>Import error when the typed export code does not open the archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive file is damaged: part of it does not match what was exported.</source>
        <extracomment>Import error when the archive file was altered or damaged</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive file is incomplete: it ends before its last part. Copy it again from its source.</source>
        <extracomment>Import error when the archive file ends early</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice is too large for one archive.</source>
        <extracomment>Export error when the practice is too large for one archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This archive uses an earlier format. Create a new export with the current version of Mivra, then try again.</source>
        <extracomment>Import error for an older unsupported archive format</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive does not contain the expected directory structure.</source>
        <extracomment>Import error for malformed archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive integrity check failed. The file may be corrupted or incomplete.</source>
        <extracomment>Import error when SHA-256 checksum doesn&apos;t match</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file isn&apos;t an encrypted Mivra export. Only encrypted exports created in Settings can be imported.</source>
        <extracomment>Import error when a picked file isn&apos;t an encrypted archive
----------
Rejection when a plaintext or unrecognized file is picked for import</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough free disk space to open this archive.</source>
        <extracomment>Import error when the archive needs more disk space than is free</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds entries that Mivra does not unpack (links, devices or paths outside the archive). It was not imported.</source>
        <extracomment>Import error when an archive holds entries that could be unsafe to unpack</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full. Free some space and try again.</source>
        <extracomment>Archive error when the disk is full</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file could not be read or written. Check the folder and try again.</source>
        <extracomment>Archive error when a file cannot be read or written</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operation could not be completed.</source>
        <extracomment>Archive error for any other failure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2): file missing from archive</source>
        <extracomment>Import: a file the archive should hold but does not; %1 the file, %2 &quot;patient &lt;name&gt;&quot; or &quot;recording without patient&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>patient %1</source>
        <extracomment>Import: whose file is missing, %1 the patient&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording target</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording target (visit)</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: file missing from archive</source>
        <extracomment>Import: an invoice file the archive should hold but does not; %1 its file name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance invoice patient</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance invoice visit</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance invoice claim report</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recording without patient</source>
        <extracomment>Import: whose file is missing, for a recording that belongs to no patient</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording patient</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action item patient</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action item visit</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be read. Check that it is still there and try again.</source>
        <extracomment>Import: the picked file cannot be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That code doesn&apos;t look right. Check the 12 words and try again.</source>
        <extracomment>Bad code on import</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening the archive…</source>
        <extracomment>Import progress: opening the archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the archive…</source>
        <extracomment>Import progress: checking the archive</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing patients: %1 of %2</source>
        <extracomment>Import progress; %1 patients done, %2 patients in all</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finishing…</source>
        <extracomment>Import progress: finished</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import complete</source>
        <extracomment>Archive import full-success verdict</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s) imported.</source>
        <extracomment>Import result; %n patients imported</extracomment>
        <translation type="vanished">
            <numerusform>%n patient imported.</numerusform>
            <numerusform>%n patients imported.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n visit(s) imported.</source>
        <extracomment>Import result; %n visits imported</extracomment>
        <translation type="vanished">
            <numerusform>%n visit imported.</numerusform>
            <numerusform>%n visits imported.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) restored.</source>
        <extracomment>Import result; %n files restored</extracomment>
        <translation type="vanished">
            <numerusform>%n file restored.</numerusform>
            <numerusform>%n files restored.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s) could not be imported:</source>
        <extracomment>Import result; %n patients that could not be imported</extracomment>
        <translation type="vanished">
            <numerusform>%n patient could not be imported:</numerusform>
            <numerusform>%n patients could not be imported:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were missing from the archive.</source>
        <extracomment>Import result; %n files the archive did not hold</extracomment>
        <translation type="vanished">
            <numerusform>%n file was missing from the archive.</numerusform>
            <numerusform>%n files were missing from the archive.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n link(s) were cleared because their target was not imported.</source>
        <extracomment>Import result; %n links whose target was not imported</extracomment>
        <translation type="vanished">
            <numerusform>%n link was cleared because its target was not imported.</numerusform>
            <numerusform>%n links were cleared because their target was not imported.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import failed</source>
        <extracomment>Archive import total-failure verdict</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The automatic backup has failed %n day(s) in a row. Export your data by hand and check the free disk space.</source>
        <extracomment>Automatic backups: shown once the daily backup failed %n days in a row</extracomment>
        <translation>
            <numerusform>The automatic backup has failed %n day in a row. Export your data by hand and check the free disk space.</numerusform>
            <numerusform>The automatic backup has failed %n days in a row. Export your data by hand and check the free disk space.</numerusform>
        </translation>
    </message>
    <message>
        <source>Today&apos;s backup</source>
        <extracomment>Settings: backup created today</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesterday&apos;s backup</source>
        <extracomment>Settings: backup created yesterday</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most recent backup</source>
        <extracomment>Settings: newest backup fallback title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous backup</source>
        <extracomment>Settings: older backup fallback title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A recording session is already in progress.</source>
        <extracomment>Recording session error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone access is required to record.</source>
        <extracomment>Recording session error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recording session is in progress.</source>
        <extracomment>Recording session error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No active recording session</source>
        <extracomment>Audio recording error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio device configuration changed during recording</source>
        <extracomment>Audio recording error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The input device&apos;s audio format is not supported</source>
        <extracomment>Audio recording error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1.</source>
        <extracomment>Approximate backup size; %1 the size, such as 52.0 MB</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count unavailable</source>
        <extracomment>Backup count unavailable</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculating…</source>
        <extracomment>Backup count placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 patients · %2 visits</source>
        <extracomment>Required backup group patient and visit count; %1 patients, %2 visits</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None on this computer</source>
        <extracomment>Empty backup group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients, Visits &amp; Agenda; Visit Attachments; Insurance Invoices; Insurance Reports; and Recording Audio.</source>
        <extracomment>Full backup contents description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoices will keep their sent and paid status, but won&apos;t be grouped under their reports in the restored copy.</source>
        <extracomment>Consequence of excluding reports but including invoices</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports will keep their totals and payment status, but their invoice lists will be empty in the restored copy.</source>
        <extracomment>Consequence of excluding invoices but including reports</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full backup</source>
        <extracomment>Full backup summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partial backup</source>
        <extracomment>Partial backup summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>everything on this computer</source>
        <extracomment>Full backup scope summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>leaves out %1</source>
        <extracomment>Partial export omissions summary; %1 the groups left out, as a list</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients, Visits &amp; Agenda</source>
        <extracomment>Archive content group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit Attachments</source>
        <extracomment>Archive content group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance Invoices</source>
        <extracomment>Archive content group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance Reports</source>
        <extracomment>Archive content group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Audio</source>
        <extracomment>Archive content group</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinical records, notes and transcripts, timelines, reminders, your practice profile.</source>
        <extracomment>Required clinical backup contents</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files added to visits.</source>
        <extracomment>Visit attachment export hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice images and their claim details.</source>
        <extracomment>Invoice export hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim reports sent to insurers, with payment status.</source>
        <extracomment>Report export hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio files only. Transcripts and visit notes remain included.</source>
        <extracomment>Recording audio export hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import details unavailable</source>
        <extracomment>Fallback reason for a patient import failure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import completed with issues</source>
        <extracomment>Archive import partial-success verdict</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was imported. %1</source>
        <extracomment>Archive import total-failure explanation; %1 what went wrong</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <extracomment>Archive import total-failure summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinical records were not part of this backup.</source>
        <extracomment>Clinical backup omission consequence</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 file added to a visit was not part of this backup.</source>
        <extracomment>One visit attachment omitted from a backup</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files added to visits were not part of this backup.</source>
        <extracomment>Multiple visit attachments omitted from a backup; %1 how many</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 invoice was not part of this backup. Restored reports keep their totals and payment status, but their invoice lists are empty.</source>
        <extracomment>One insurance invoice omitted from a backup</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 invoices were not part of this backup. Restored reports keep their totals and payment status, but their invoice lists are empty.</source>
        <extracomment>Multiple insurance invoices omitted from a backup; %1 how many</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 report was not part of this backup.</source>
        <extracomment>One insurance report omitted from a backup</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 reports were not part of this backup.</source>
        <extracomment>Multiple insurance reports omitted from a backup; %1 how many</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 invoice kept its sent and paid status but isn&apos;t grouped under a report here.</source>
        <extracomment>One invoice link cleared because reports were omitted</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 invoices kept their sent and paid status but aren&apos;t grouped under a report here.</source>
        <extracomment>Multiple invoice links cleared because reports were omitted; %1 how many</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 audio file was not part of this backup. Recording entries, transcripts, and retention settings were imported.</source>
        <extracomment>One recording audio file omitted from a backup</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 audio files were not part of this backup. Recording entries, transcripts, and retention settings were imported.</source>
        <extracomment>Multiple recording audio files omitted from a backup; %1 how many</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 section</source>
        <extracomment>One deliberately omitted backup section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 sections</source>
        <extracomment>Multiple deliberately omitted backup sections; %1 how many</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out when this backup was made</source>
        <extracomment>Import result chosen omissions disclosure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whoever made this backup chose not to include these sections. Nothing failed.</source>
        <extracomment>Neutral explanation for intentional backup omissions</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All %1 share one cause: %2</source>
        <extracomment>Import result reason shared by every skipped patient; %1 how many, %2 the reason</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients not imported</source>
        <extracomment>Import result patient failure disclosure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Practice data not imported</source>
        <extracomment>Import result practice data disclosure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some practice data couldn&apos;t be imported because it conflicted with data that already existed. Details were saved to the diagnostic logs.</source>
        <extracomment>Archive import summary note when practice-level data fails</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments not imported</source>
        <extracomment>Import result attachment failure disclosure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These files were missing from the archive. Their related records were imported without them.</source>
        <extracomment>Import result explanation for skipped attachments</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export complete</source>
        <extracomment>Export completion title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out by your choice: %1.</source>
        <extracomment>Export completion chosen omissions; %1 the groups left out with their counts, as a list</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) couldn&apos;t be read and aren&apos;t in this export. Details are in the diagnostic logs.</source>
        <extracomment>Export completion: database rows that could not be decoded</extracomment>
        <translation>
            <numerusform>%n record couldn&apos;t be read and isn&apos;t in this export. Details are in the diagnostic logs.</numerusform>
            <numerusform>%n records couldn&apos;t be read and aren&apos;t in this export. Details are in the diagnostic logs.</numerusform>
        </translation>
    </message>
    <message>
        <source>Something went wrong creating the export. Try again.</source>
        <extracomment>Export error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Importing patients: %n imported</source>
        <extracomment>Import progress while the archive is read: patients imported so far</extracomment>
        <translation>
            <numerusform>Importing patients: %n imported</numerusform>
            <numerusform>Importing patients: %n imported</numerusform>
        </translation>
    </message>
    <message>
        <source>The archive&apos;s provider profile was restored, as this practice had none.</source>
        <extracomment>Archive import result: the practice had no provider profile and now has the archive&apos;s</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your provider profile was kept as it was: name, fiscal sequence, signature and stamp. The archive&apos;s profile was saved only as an earlier version.</source>
        <extracomment>Archive import result: the doctor&apos;s provider profile was not replaced by the archive&apos;s</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last automatic backup failed. Export your data by hand and check the free disk space.</source>
        <extracomment>Automatic backups: shown when the last day&apos;s backup failed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This code is also the key your practice&apos;s devices sync with, so it can&apos;t be replaced while sync is on.</source>
        <extracomment>Export sheet: why the code cannot be replaced while sync is on</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This permanently deletes every patient with their visits, notes, attachments, recordings, insurance invoices and follow-ups, every claim report and the automatic backups from this device. Your provider profile and settings are kept. While sync is on, the deletion also applies to the sync server and your other devices. This action cannot be undone.</source>
        <extracomment>Delete all data confirmation: says exactly what is deleted and what is kept, and that sync carries the deletion to the other devices</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” could not be read.</source>
        <extracomment>Import error: the picked or dropped file is missing or cannot be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is empty.</source>
        <extracomment>Import error: the picked or dropped invoice file has no content (0 bytes)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” could not be opened as a picture or a PDF.</source>
        <extracomment>Import error: the invoice file is damaged or is no picture or PDF</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit&apos;s claim was saved in another window or on another computer while this form was open, so this form was not saved. Close it and open the visit&apos;s claim form again to see that claim.</source>
        <extracomment>Claim form save refused: the same visit&apos;s claim form was saved in another window meanwhile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive import did not finish because Mivra closed while it ran. Nothing from the archive was kept: import it again.</source>
        <extracomment>Import error when Mivra quit (or was stopped) before the import finished; also shown at the next launch</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action item target</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action item target (visit)</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A stored automatic backup no longer opens: the disk may be damaging files. The backups listed here open. Export your data by hand and have the disk checked.</source>
        <extracomment>Automatic backups: shown while a stored backup that no longer opens is set aside</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[part of the audio could not be read]</source>
        <extracomment>In a transcript, where part of the recording&apos;s audio could not be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>about %1</source>
        <extracomment>Approximate backup size inside the export summary line, after &quot; · &quot;; %1 the size, such as 52.0 MB</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported %1, %2, %3 and %4.</source>
        <extracomment>Export success summary; %1 the patients, %2 the visits, %3 the attachments, %4 the invoices, each with its count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln patient(s)</source>
        <extracomment>A count of patients in the archive sheets&apos; sentences, such as &quot;Exported 1 patient, 3 visits, …&quot;</extracomment>
        <translation>
            <numerusform>%Ln patient</numerusform>
            <numerusform>%Ln patients</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln visit(s)</source>
        <extracomment>A count of visits in the archive sheets&apos; sentences</extracomment>
        <translation>
            <numerusform>%Ln visit</numerusform>
            <numerusform>%Ln visits</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln attachment(s)</source>
        <extracomment>A count of visit attachments in the export&apos;s summary</extracomment>
        <translation>
            <numerusform>%Ln attachment</numerusform>
            <numerusform>%Ln attachments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln invoice(s)</source>
        <extracomment>A count of insurance invoices in the export&apos;s summary</extracomment>
        <translation>
            <numerusform>%Ln invoice</numerusform>
            <numerusform>%Ln invoices</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2 were imported.</source>
        <extracomment>Archive import full-success counts; %1 the patients, %2 the visits, each with its count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln patient(s) imported</source>
        <extracomment>Archive import partial-success counts: the patients imported</extracomment>
        <translation>
            <numerusform>%Ln patient imported</numerusform>
            <numerusform>%Ln patients imported</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not imported</source>
        <extracomment>Archive import partial-success counts: the patients not imported</extracomment>
        <translation>
            <numerusform>%Ln not imported</numerusform>
            <numerusform>%Ln not imported</numerusform>
        </translation>
    </message>
    <message>
        <source>No microphone was found. Connect one, then click record again.</source>
        <extracomment>Recording session error: what to do when no audio input was found</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unfinished claim form</source>
        <extracomment>Accessible actionable-claim state: a claim form the doctor saved before it could be claimed (no amount, say)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit already has an authorized claim. Finish this claim form from the visit: it can&apos;t be confirmed here as a second claim.</source>
        <extracomment>Review of a claim form the doctor saved: the chosen visit already has an authorised claim</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish claim form</source>
        <extracomment>Attention shelf/queue action: finish a claim form the doctor saved before it could be claimed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is too large to add (%1 MB). Files of up to %2 MB can be kept and reach your other computers.</source>
        <extracomment>A file refused when added: %1 its size, %2 the largest size, both in MB</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compress the file or split it into smaller ones, then add those.</source>
        <extracomment>Recovery suggestion for a file too large to add</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent claims are read-only.</source>
        <extracomment>Extraction retry lifecycle error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replaced Text Kept</source>
        <extracomment>Revision change type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On, disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit is already claimed by the claim form generated for it, and a visit is claimed once. If this invoice belongs to another visit, choose that visit.</source>
        <extracomment>Review of a read invoice: the chosen visit is already claimed by the claim form generated for it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit was deleted elsewhere while this form was open, so this claim was not saved. Copy what you need from the form before closing it.</source>
        <extracomment>Claim form save refused: the visit was deleted in another window or on another computer while the form was open</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading…</source>
        <extracomment>Screen reader name of a turning busy indicator: something is being loaded or worked on</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelWaitingNotice</name>
    <message>
        <source>Choose Model…</source>
        <extracomment>Button: choose the transcription model file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a transcription model</source>
        <extracomment>File dialog title: choosing the transcription model</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whisper models (*.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoneyInFlightRailView</name>
    <message>
        <source>Money in flight</source>
        <extracomment>Rail title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No money in flight</source>
        <extracomment>Rail: nothing outstanding</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewFollowUpSheet</name>
    <message>
        <source>New follow-up</source>
        <extracomment>New follow-up sheet title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>Follow-up tab: reminder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>Follow-up tab: pregnancy</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Follow-up tab: custom</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Several complete dating methods were detected.</source>
        <extracomment>Multi-method pregnancy detection dialog title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can track only the selected method, or create a separate timeline for each complete method.</source>
        <extracomment>Multi-method pregnancy detection dialog explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard what you entered?</source>
        <extracomment>New follow-up sheet: asked when Escape would close it with what the doctor entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing now loses what you entered here.</source>
        <extracomment>New follow-up sheet: what closing without saving does</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep editing</source>
        <extracomment>Stay in the sheet with what was entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Close the sheet, losing what was entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnboardingExampleRenderer</name>
    <message>
        <source>Outpatient Procedure</source>
        <extracomment>Ambulatory procedure category</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performed a punch biopsy of a skin lesion on the right forearm under local anesthesia with 2% lidocaine. Procedure without complications; sample sent to pathology. Local wound care advised, with follow-up in 7 days.</source>
        <extracomment>Sample procedure body</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emergency</source>
        <extracomment>Emergency category</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient presents with acute abdominal pain of 6 hours&apos; duration. Clinical evaluation, IV hydration, and analgesic management performed, with favorable progress. Observation and outpatient follow-up advised.</source>
        <extracomment>Sample emergency body</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnboardingWindow</name>
    <message>
        <source>Set up your profile</source>
        <extracomment>onboarding window title</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnboardingWizard</name>
    <message>
        <source>Your profile could not be saved: %1</source>
        <extracomment>Onboarding: Finish could not store the profile; %1 is the reason</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your saved profile could not be read: %1. Finish reads it again before saving.</source>
        <extracomment>Onboarding: the stored profile could not be read; %1 is the reason</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <extracomment>Onboarding back</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip for now</source>
        <extracomment>Onboarding skip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>Onboarding finish</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <extracomment>Onboarding next</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Mivra</source>
        <extracomment>Onboarding welcome title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We need to collect some basic information so we can generate insurance forms on your behalf.</source>
        <extracomment>Onboarding welcome message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance claims, the easy way</source>
        <extracomment>Value prop title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just see your patients — Mivra fills out each insurer&apos;s claim form for you, ready to sign and stamp. Like this:</source>
        <extracomment>Value prop note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <extracomment>Name step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>Honorific picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s your specialty?</source>
        <extracomment>Specialty step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your credentials</source>
        <extracomment>Credentials step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used on insurance reports that require your cédula and license.</source>
        <extracomment>Credentials note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License no.</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your clinic</source>
        <extracomment>Clinic step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PSS your claims are billed under.</source>
        <extracomment>Clinic note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinic / PSS name</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your signature</source>
        <extracomment>Signature step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw it with your mouse or trackpad, or upload a photo/scan on white paper — we&apos;ll remove the background automatically.</source>
        <extracomment>Signature note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No signature yet</source>
        <extracomment>Signature placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw…</source>
        <extracomment>Draw signature with mouse or trackpad</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace…</source>
        <extracomment>Replace signature</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload…</source>
        <extracomment>Upload signature image</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <extracomment>Remove signature</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your stamp</source>
        <extracomment>Stamp step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate one from your details, or upload your own.</source>
        <extracomment>Stamp note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which insurers do you accept?</source>
        <extracomment>Insurers step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search and pick the insurers you accept.</source>
        <extracomment>Insurers note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search insurers…</source>
        <extracomment>Insurer search</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Insurer search: clear the search text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n selected</source>
        <extracomment>Selected count</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Don&apos;t see your insurer? Email us and we&apos;ll add it in a future update.</source>
        <extracomment>Insurer not listed help</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your provider codes</source>
        <extracomment>Provider codes step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optional — the código each insurer assigned you (it&apos;s printed on their claim forms). You can always add these later.</source>
        <extracomment>Provider codes note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No insurers selected — you can add codes later in Settings.</source>
        <extracomment>No insurers for provider codes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code…</source>
        <extracomment>Codigo placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Example claims we&apos;ll generate for you — prefilled with your details, signature, and stamp.</source>
        <extracomment>Preview note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick at least one insurer to see examples.</source>
        <extracomment>No insurers for preview</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>And reports for procedures &amp; emergencies</source>
        <extracomment>Procedure examples title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For visits like an outpatient procedure or an emergency, we also generate a description report:</source>
        <extracomment>Procedure examples note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoices that read themselves</source>
        <extracomment>Onboarding: invoice reading step title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photograph an invoice and Mivra fills in the claim — using your own Claude or ChatGPT account. Connect it now, or later in Settings.</source>
        <extracomment>Onboarding: invoice reading step note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re all set</source>
        <extracomment>Review step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change anything anytime in Settings → Provider profile.</source>
        <extracomment>Review note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor</source>
        <extracomment>Summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinic</source>
        <extracomment>Summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurers</source>
        <extracomment>Summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice reading</source>
        <extracomment>Summary: invoice reading row</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a picture of your signature</source>
        <extracomment>File dialog title: choosing a signature picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip without saving?</source>
        <extracomment>Onboarding: asked before Skip throws away what was typed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What you entered will not be saved. You can set up your profile later in Settings.</source>
        <extracomment>Onboarding: explains what Skip does after edits</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep editing</source>
        <extracomment>Onboarding: stay in the wizard instead of skipping</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <extracomment>Onboarding: skip and discard what was entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <extracomment>Onboarding: read the stored profile again after a failed read</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OverflowMenuButton</name>
    <message>
        <source>More options</source>
        <extracomment>Overflow menu of the patient header and the visit editor</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientBody</name>
    <message>
        <source>Visits</source>
        <extracomment>Visits section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No visits yet.</source>
        <extracomment>Empty visits list</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientClaimDetailView</name>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close the read-only claim detail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim detail</source>
        <extracomment>Patient claim detail title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <extracomment>Claim detail overflow menu</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <extracomment>Enter edit mode for an editable claim</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Patient…</source>
        <extracomment>Reopen a filed claim&apos;s visit matcher to relink it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Back to Review</source>
        <extracomment>Return a filed claim to the needs-review queue</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save claim field edits</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim unavailable</source>
        <extracomment>Patient claim detail: could not load</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lifecycle</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim has been sent and is read-only.</source>
        <extracomment>Patient claim detail: read-only explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientClaimListModel</name>
    <message>
        <source>Not yet sent</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rejected</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientDetailPane</name>
    <message>
        <source>No Patient Selected</source>
        <extracomment>Empty state label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a patient from the sidebar to view their information, or create a new patient to get started</source>
        <extracomment>Empty state message</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientHeader</name>
    <message>
        <source>Edit Patient Name</source>
        <extracomment>Edit patient name button and alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <extracomment>Delete patient button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new visit for this patient</source>
        <extracomment>New visit button help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>New reminder action pill</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>New pregnancy tracking action pill</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>New custom tracking action pill</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient name</source>
        <extracomment>Patient name field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Patient?</source>
        <extracomment>Delete patient alert title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This patient was deleted elsewhere. Nothing more is saved to this record; copy what you need.</source>
        <extracomment>Patient record: the patient was deleted on another computer or in another window</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientInsuranceClaimsView</name>
    <message>
        <source>Insurance Claims</source>
        <extracomment>Patient insurance claims route title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No claims yet</source>
        <extracomment>Patient insurance claims empty state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Insurer filter picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <extracomment>Year filter picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close button of the patient&apos;s read-only claims list</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientListRow</name>
    <message>
        <source>No visits yet</source>
        <extracomment>Caption for a patient with no recorded visits</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record open</source>
        <extracomment>Sidebar: what a screen reader adds to the patient whose record is open</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientListView</name>
    <message>
        <source>Patients</source>
        <extracomment>Patients directory toolbar title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Patient</source>
        <extracomment>New patient button label
----------
New patient button/title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new patient</source>
        <extracomment>Create new patient help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add your first patient to start building your practice.</source>
        <extracomment>Patients directory empty state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All patients</source>
        <extracomment>Patients directory section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n patients</source>
        <extracomment>Patients directory count</extracomment>
        <translation>
            <numerusform>%n patient</numerusform>
            <numerusform>%n patients</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PatientRecordModel</name>
    <message>
        <source>Reminder</source>
        <extracomment>Follow-up kind in the patient&apos;s rail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>Follow-up kind in the patient&apos;s rail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Follow-up kind in the patient&apos;s rail</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1 and all their visits? This action cannot be undone.</source>
        <extracomment>Delete patient confirmation</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientRecordingsBrowserView</name>
    <message>
        <source>Back to record</source>
        <extracomment>Back to patient record</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings</source>
        <extracomment>Recordings browser title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recordings yet for this patient.</source>
        <extracomment>Empty recordings browser</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatientScheduleView</name>
    <message>
        <source>Patient Schedule</source>
        <extracomment>Toolbar button and view title for the schedule of patients with upcoming due dates</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Active Schedules</source>
        <extracomment>Agenda empty-state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active follow-ups will appear here after you add them.</source>
        <extracomment>Agenda empty-state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark complete</source>
        <extracomment>Schedule row: complete timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaymentEditorPopover</name>
    <message>
        <source>Payment status</source>
        <extracomment>Payment editor popover title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Status picker label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Amount paid field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <extracomment>Difference label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note (optional)</source>
        <extracomment>Reconciliation note field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save payment edits</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>This screen is not available yet.</source>
        <extracomment>Placeholder of a screen that a later version brings</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PregnancyDetailView</name>
    <message>
        <source>EDD</source>
        <extracomment>Estimated due date stat label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gestational age</source>
        <extracomment>Gestational age stat label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trimester</source>
        <extracomment>Trimester stat label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pregnancy dating</source>
        <extracomment>Saved pregnancy dating information section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic milestones</source>
        <extracomment>Pregnancy milestones section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passed</source>
        <extracomment>Pregnancy milestone state, read by screen readers: its time has passed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current</source>
        <extracomment>Pregnancy milestone state, read by screen readers: the pregnancy is at it now</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upcoming</source>
        <extracomment>Pregnancy milestone state, read by screen readers: still to come</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PregnancyTab</name>
    <message>
        <source>Dating method</source>
        <extracomment>Dating method section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method data</source>
        <extracomment>Dating method fields section label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete the fields to see the preview.</source>
        <extracomment>Placeholder when pregnancy preview fields are incomplete</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <extracomment>Pregnancy preview card title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EDD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gestational age</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trimester</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic milestones</source>
        <extracomment>Upcoming milestones label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileStatus</name>
    <message>
        <source>Your profile could not be read: %1</source>
        <extracomment>Provider profile: the stored profile could not be read; %1 is the reason</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your changes are not saved yet: %1</source>
        <extracomment>Provider profile: the last changes are not stored; %1 is the reason</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving…</source>
        <extracomment>Provider profile: changes waiting to be stored</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <extracomment>Provider profile: try the failed read or save again</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProviderProfileSettings</name>
    <message>
        <source>Profile</source>
        <extracomment>Settings section title: the doctor&apos;s identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signature &amp; stamp</source>
        <extracomment>Settings section title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance &amp; pricing</source>
        <extracomment>Settings section title</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Open</source>
        <extracomment>Qt&apos;s file picker: the button that opens the chosen file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Qt&apos;s file picker: the button that saves under the chosen name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Qt&apos;s file picker: the button that closes it without a file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPrintDialog</name>
    <message>
        <source>Print</source>
        <extracomment>Qt&apos;s print dialog: its title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <extracomment>Qt&apos;s print dialog: the button that prints</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options &gt;&gt;</source>
        <extracomment>Qt&apos;s print dialog: the button that shows the copies and options</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options &lt;&lt;</source>
        <extracomment>Qt&apos;s print dialog: the button that hides the copies and options</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <extracomment>Qt&apos;s print dialog: the printer that writes a PDF file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local file</source>
        <extracomment>Qt&apos;s print dialog: where the PDF printer is</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write PDF file</source>
        <extracomment>Qt&apos;s print dialog: what the PDF printer is</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Pages</source>
        <extracomment>Qt&apos;s print dialog: which pages are printed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <extracomment>Qt&apos;s print dialog: which pages are printed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Even Pages</source>
        <extracomment>Qt&apos;s print dialog: which pages are printed</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPrintSettingsOutput</name>
    <message>
        <source>Copies</source>
        <extracomment>Qt&apos;s print dialog: a tab</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <extracomment>Qt&apos;s print dialog: a tab</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print range</source>
        <extracomment>Qt&apos;s print dialog: the group of the pages printed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print all</source>
        <extracomment>Qt&apos;s print dialog: every page</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages from</source>
        <extracomment>Qt&apos;s print dialog: the pages from one number to another</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to</source>
        <extracomment>Qt&apos;s print dialog: between the first and the last page number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages</source>
        <extracomment>Qt&apos;s print dialog: the pages typed as a list</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page Set:</source>
        <extracomment>Qt&apos;s print dialog: all, odd or even pages</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Settings</source>
        <extracomment>Qt&apos;s print dialog: the group of the copies</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies:</source>
        <extracomment>Qt&apos;s print dialog: the number of copies</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collate</source>
        <extracomment>Qt&apos;s print dialog: copies printed one whole copy after the other</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse</source>
        <extracomment>Qt&apos;s print dialog: the last page first</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <extracomment>Qt&apos;s print dialog: the group of printing on both sides</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <extracomment>Qt&apos;s print dialog: one side only</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long side binding</source>
        <extracomment>Qt&apos;s print dialog: both sides, turned over the long side</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short side binding</source>
        <extracomment>Qt&apos;s print dialog: both sides, turned over the short side</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Mode</source>
        <extracomment>Qt&apos;s print dialog: the group of colour or grey</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <extracomment>Qt&apos;s print dialog: printed in colour</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grayscale</source>
        <extracomment>Qt&apos;s print dialog: printed in shades of grey</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPrintWidget</name>
    <message>
        <source>Printer</source>
        <extracomment>Qt&apos;s print dialog: the group of the printer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <extracomment>Qt&apos;s print dialog: the printer&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;roperties</source>
        <extracomment>Qt&apos;s print dialog: the button that shows the printer&apos;s settings</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location:</source>
        <extracomment>Qt&apos;s print dialog: where the printer is</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <extracomment>Qt&apos;s print dialog: what the printer is</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output &amp;file:</source>
        <extracomment>Qt&apos;s print dialog: the file the PDF printer writes</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueuedInvoicePreviewView</name>
    <message>
        <source>Preview</source>
        <extracomment>Queued invoice preview title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate</source>
        <extracomment>Rotate queued invoice preview clockwise</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close queued invoice preview</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice unavailable</source>
        <extracomment>Queued invoice preview unavailable title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This invoice is no longer available in local storage.</source>
        <extracomment>Queued invoice preview unavailable description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecencyText</name>
    <message>
        <source>No visits yet</source>
        <extracomment>Agenda row recency when a patient has no visits</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingSessionDetail</name>
    <message>
        <source>No transcript was saved for this recording.</source>
        <extracomment>Visit recording row: discarded without a transcript</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No transcript — the audio expired before it was transcribed.</source>
        <extracomment>Visit recording row: expired before transcription</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting to transcribe…</source>
        <extracomment>Visit recording row: queued for transcription</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingSessionDetailView</name>
    <message>
        <source>All recordings</source>
        <extracomment>Back to recordings list</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingToolbar</name>
    <message>
        <source>Recording — click to stop</source>
        <extracomment>Recording toolbar: recording, click stops</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording</source>
        <extracomment>Visit recording state: capturing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused — click to resume recording</source>
        <extracomment>Recording toolbar: paused, click resumes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not recording — click to record</source>
        <extracomment>Recording toolbar: idle, click starts</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No microphone was found</source>
        <extracomment>Recording toolbar: the last start found no audio input; a click tries again</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The microphone could not be started</source>
        <extracomment>Recording toolbar: the audio input is there but could not be opened; a click tries again</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The microphone could not be started. Check that no other program is using it, then click record again.</source>
        <extracomment>Shown beside the record button: the audio input is there but could not be opened</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingToolbarButton</name>
    <message>
        <source>Close</source>
        <extracomment>Closes the note beside the record button that says why nothing was recorded</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingsBrowser</name>
    <message numerus="yes">
        <source>%n visits (recordings)</source>
        <extracomment>Visit count summary in recordings browser</extracomment>
        <translation>
            <numerusform>%n visit</numerusform>
            <numerusform>%n visits</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recordings</source>
        <extracomment>Recording count summary in recordings browser</extracomment>
        <translation>
            <numerusform>%n recording</numerusform>
            <numerusform>%n recordings</numerusform>
        </translation>
    </message>
    <message>
        <source>Transcribed</source>
        <extracomment>Recording status chip: transcribed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending (recording)</source>
        <extracomment>Recording status chip: pending</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed (recording)</source>
        <extracomment>Recording status chip: failed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not transcribed</source>
        <extracomment>Recording status chip: audio expired before transcription</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingsRailCard</name>
    <message>
        <source>Recordings</source>
        <extracomment>Recordings rollup title</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReminderDetailView</name>
    <message>
        <source>What&apos;s it for?</source>
        <extracomment>Reminder reason section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason for the reminder</source>
        <extracomment>Reminder reason field, read by screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When?</source>
        <extracomment>Reminder timing section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReminderTab</name>
    <message>
        <source>What&apos;s it for?</source>
        <extracomment>Reminder reason section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason for the reminder</source>
        <extracomment>Reminder reason field, read by screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When?</source>
        <extracomment>Reminder timing section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify me by</source>
        <extracomment>Notify channel section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ll be notified automatically</source>
        <extracomment>Notification is implicit, not a choice</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WhatsApp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coming soon</source>
        <extracomment>Coming soon help text</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportInvoiceDetailModel</name>
    <message>
        <source>Pending</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs review</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportInvoiceDetailView</name>
    <message>
        <source>Invoice details</source>
        <extracomment>Report invoice detail title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No visit is linked to this invoice.</source>
        <extracomment>Report invoice detail unlinked visit note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice unavailable</source>
        <extracomment>Report invoice detail unavailable title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This invoice is no longer available in local storage.</source>
        <extracomment>Report invoice detail unavailable description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportInvoiceList</name>
    <message>
        <source>Invoices included in this report</source>
        <extracomment>Section header: invoices backing this report&apos;s totals</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoices not included in this backup</source>
        <extracomment>Claim report whose invoices were excluded from a backup</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This report kept its totals and payment status, but its invoices weren&apos;t part of the backup.</source>
        <extracomment>Explanation for an empty restored report invoice list</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open invoice details</source>
        <extracomment>Included invoice row accessibility hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Patient…</source>
        <extracomment>Reopen a filed claim&apos;s visit matcher to relink it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Back to Review</source>
        <extracomment>Return a filed claim to the needs-review queue</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <extracomment>Included-invoices total row</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No placeholder invoices were created during restore.</source>
        <extracomment>Restored report backup omission note</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the summary is sent to the insurer. This list is your own backup of which invoices make up the total.</source>
        <extracomment>Explains the included-invoices list is the doctor&apos;s own backup, not sent to the insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReviewFieldRow</name>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, low confidence</source>
        <extracomment>Accessible label for a field needing attention</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <extracomment>Inline marker on a low-confidence/missing field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReviewVisitMatcher</name>
    <message>
        <source>Change visit</source>
        <extracomment>Remove the selected visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search patient, date, insurer, or ID</source>
        <extracomment>Visit matcher search field placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Likely visits</source>
        <extracomment>Visit matcher: ranked suggestions header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse recent visits…</source>
        <extracomment>Visit matcher: date-grouped browse action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave unlinked</source>
        <extracomment>Visit matcher: explicit no-visit action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kept unlinked for now. Choose a visit before Confirm &amp; Ready.</source>
        <extracomment>Visit matcher: unlinked acknowledgement</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Profile</source>
        <extracomment>Settings section: doctor identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signature &amp; stamp</source>
        <extracomment>Settings section: signature and stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance &amp; pricing</source>
        <extracomment>Settings section: insurers and visit pricing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <extracomment>Settings section: language, appearance, attachments</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync</source>
        <extracomment>Settings section: synchronization between the doctor&apos;s devices</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup &amp; recovery</source>
        <extracomment>Settings section: encrypted export/import, automatic backups</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <extracomment>Settings section: storage optimization and diagnostics</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Practice</source>
        <extracomment>Settings group: the doctor&apos;s clinical/business identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App</source>
        <extracomment>Settings group: app preferences</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data &amp; security</source>
        <extracomment>Settings group: data, backups, privacy</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsRail</name>
    <message>
        <source>Settings</source>
        <extracomment>In-body settings page title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current section</source>
        <extracomment>Settings&apos; rail: what a screen reader adds to the section shown</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettlementDeskPage</name>
    <message>
        <source>Add Claims…</source>
        <extracomment>Add claim action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop claims here</source>
        <extracomment>Settlement Desk first-use empty state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice reading is paused because no account is currently available.</source>
        <extracomment>Not-connected banner: queued claims can&apos;t be read yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect account</source>
        <extracomment>Not-connected banner: clearing action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Section error clearing action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All caught up</source>
        <extracomment>Attention shelf: no actionable claims</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous month</source>
        <extracomment>Ledger month control: step back</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <extracomment>Ledger month control: step forward</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No reports for this month yet.</source>
        <extracomment>Empty ledger main section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awaiting from earlier</source>
        <extracomment>Persistent older-unpaid ledger section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photos or PDFs, in any order. Mivra reads each one and files it to the right patient.</source>
        <extracomment>Settlement Desk first-use empty state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SidebarDestinationRow</name>
    <message>
        <source>Current page</source>
        <extracomment>Sidebar: what a screen reader adds to the destination shown</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Home</source>
        <extracomment>Sidebar destination: Visit Home</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients</source>
        <extracomment>Sidebar destination: patient directory</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance</source>
        <extracomment>Sidebar destination: insurance section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Sidebar destination: settings</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search patients</source>
        <extracomment>Placeholder and accessibility label of the sidebar&apos;s patient search</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Accessibility label of the button that empties the sidebar search</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <extracomment>Sidebar header above patient search matches</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Patients</source>
        <extracomment>Sidebar header above the most recently seen patients</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No patients match your search.</source>
        <extracomment>Sidebar empty state when the search field matches nobody</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patients you&apos;ve seen will appear here.</source>
        <extracomment>Sidebar empty state when there are no recent patients yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync was recently turned on — data on this device may be incomplete until the first full sync finishes.</source>
        <extracomment>Sidebar banner shown while a device is still catching up on a mass sync</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignatureCropSheet</name>
    <message>
        <source>Frame your signature</source>
        <extracomment>Crop title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag the corners so the box hugs just your signature. We&apos;ll remove the paper.</source>
        <extracomment>Crop help</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel crop</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use this signature</source>
        <extracomment>Confirm crop</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignatureDrawSheet</name>
    <message>
        <source>Draw your signature</source>
        <extracomment>Draw signature title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign with your mouse or trackpad. We&apos;ll drop the background automatically.</source>
        <extracomment>Draw signature help</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign here</source>
        <extracomment>Empty signature canvas hint</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Clear drawn signature</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel drawing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use this signature</source>
        <extracomment>Confirm drawn signature</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignatureStampTab</name>
    <message>
        <source>Signature</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No signature yet</source>
        <extracomment>Empty signature state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw…</source>
        <extracomment>Draw signature with mouse or trackpad</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload…</source>
        <extracomment>Upload a signature image</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove signature</source>
        <extracomment>Remove signature</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stamp</source>
        <extracomment>Field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No stamp yet</source>
        <extracomment>Empty stamp state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit…</source>
        <extracomment>Edit stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate or upload…</source>
        <extracomment>Create stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove stamp</source>
        <extracomment>Remove stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a picture of your signature</source>
        <extracomment>File dialog title: choosing a signature picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Close stamp editor</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove your signature?</source>
        <extracomment>Confirmation title before the signature is removed from the profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove your stamp?</source>
        <extracomment>Confirmation title before the stamp is removed from the profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim forms will be made without it until you add a new one.</source>
        <extracomment>Confirmation text before the signature or stamp is removed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel removing the signature or stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <extracomment>Confirm removing the signature or stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeechModelChooser</name>
    <message>
        <source>Checking the transcription model…</source>
        <extracomment>Transcription model: a model file is being checked</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That file is not a multilingual Whisper model. Choose a ggml model file such as ggml-base.bin or ggml-small.bin.</source>
        <extracomment>Transcription model: the picked file was not taken</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No transcription model is installed. Recordings wait until you choose one; nothing is downloaded.</source>
        <extracomment>Transcription model: none chosen</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transcription model file is no longer there. Choose it again.</source>
        <extracomment>Transcription model: the chosen file is gone</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transcription model file could not be loaded. Choose another one.</source>
        <extracomment>Transcription model: the chosen file does not load</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcription model: %1</source>
        <extracomment>Transcription model: installed, with its file name</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeechModelNotice</name>
    <message>
        <source>Choose Model…</source>
        <extracomment>Button: choose the transcription model file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a transcription model</source>
        <extracomment>File dialog title: choosing the transcription model</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whisper models (*.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StampEditor</name>
    <message>
        <source>Generate one instead</source>
        <extracomment>Switch from uploaded to generated stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <extracomment>Stamp style picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ink color</source>
        <extracomment>Stamp color</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include date</source>
        <extracomment>Stamp date toggle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>Stamp title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Stamp specialty</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License</source>
        <extracomment>Stamp medicalLicenseNumber</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label</source>
        <extracomment>Exequatur label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date format</source>
        <extracomment>Stamp date format</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload my own stamp…</source>
        <extracomment>Upload custom stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose your stamp</source>
        <extracomment>File dialog title: choosing a stamp picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncLockoutPage</name>
    <message>
        <source>Sync is turned off</source>
        <extracomment>Lockout title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on sync</source>
        <extracomment>Lockout enable button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync was turned off on another of your devices, so that device holds the working copy of the data. To use Mivra here, turn sync back on — this device will re-join, send any changes it kept and download the records.</source>
        <extracomment>Lockout explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Backup</source>
        <extracomment>Backup download sheet title</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncLockoutView</name>
    <message>
        <source>Sync is turned on, but Mivra could not restart itself. Quit Mivra and open it again.</source>
        <extracomment>Lockout screen: the relaunch after turning sync on did not start a new instance</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer&apos;s records were removed from it after a sealed backup of them was stored. Every change made here had reached the server, so turning sync on brings them all back.</source>
        <extracomment>Lockout screen: the records were removed from this device after a backup</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>This computer&apos;s records are kept: %n change(s) made here had not reached the server. Turning sync on sends them.</source>
        <extracomment>Lockout screen: the records are kept because changes made here never reached the server; %n how many</extracomment>
        <translation>
            <numerusform>This computer&apos;s records are kept: %n change made here had not reached the server. Turning sync on sends it.</numerusform>
            <numerusform>This computer&apos;s records are kept: %n changes made here had not reached the server. Turning sync on sends them.</numerusform>
        </translation>
    </message>
    <message>
        <source>This computer&apos;s records are kept: whether every change made here had reached the server could not be told. Turning sync on sends any that had not.</source>
        <extracomment>Lockout screen: the records are kept because it is unknown whether the server holds every change</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer&apos;s records are kept: no backup of them could be stored. Turning sync on sends any change made here that had not reached the server.</source>
        <extracomment>Lockout screen: the records are kept because no backup could be stored first</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncSettingsSection</name>
    <message>
        <source>Sync between your devices</source>
        <extracomment>Settings: sync row title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last successful sync</source>
        <extracomment>Sync status row label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last attempt</source>
        <extracomment>Sync status row label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <extracomment>Sync status row label: remaining sync work</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync Now</source>
        <extracomment>Settings: retry sync button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <extracomment>Sync settings: the practice&apos;s server address</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name</source>
        <extracomment>Sync settings: the user name on the practice&apos;s server</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <extracomment>Sync settings: the password on the practice&apos;s server</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stored — type to replace it</source>
        <extracomment>Sync settings: placeholder when a password is stored already</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Sync settings: store the server settings</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12 words</source>
        <extracomment>Sync settings: the practice&apos;s 12-word code, typed on a device that joins</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice&apos;s 12 words, in order</source>
        <extracomment>Sync settings: placeholder of the practice&apos;s 12-word code</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use</source>
        <extracomment>Sync settings: keep the practice&apos;s 12 words on this device</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on sync?</source>
        <extracomment>Enable sync confirm title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on</source>
        <extracomment>Confirm enable sync</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off sync?</source>
        <extracomment>Disable sync confirm title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing will pause. This device keeps all records, and your encrypted data stays safely on the server, ready to resume. Your other devices lock until you turn sync back on; each keeps a backup, and removes its local copy only when the server holds all of its changes.</source>
        <extracomment>Disable sync explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off</source>
        <extracomment>Confirm disable sync</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your patient records — including audio recordings and scanned documents — are end-to-end encrypted, so only your devices can read them. Not even the server&apos;s owner can. Turning on sync lets every device of your practice see the same data. Mivra will restart to begin syncing.</source>
        <extracomment>Enable sync explanation</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncStatusPresentation</name>
    <message>
        <source>Off — data stays only on this device.</source>
        <comment>Sync off subtitle</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync didn&apos;t start on this launch</source>
        <comment>Sync status: preference on, engine not started</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit and reopen Mivra to start syncing. Your records stay on this device.</source>
        <comment>Sync status: relaunch to start sync</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t read this device&apos;s identity from the keychain, so it stayed local-only. Unlock the keychain if asked, then quit and reopen Mivra. Your records stay on this device.</source>
        <comment>Sync status: device identity unavailable recovery</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the sync account…</source>
        <comment>Sync status: checking account</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No sync server set up</source>
        <comment>Sync status: no server or user configured</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the practice&apos;s server address, user name and password below to resume syncing. Your records stay on this device meanwhile.</source>
        <comment>Sync status: no server configured recovery</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server refused this account</source>
        <comment>Sync status: server refused the credentials</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the user name and password below, and that this user may use the practice&apos;s database, to resume syncing.</source>
        <comment>Sync status: server refused the credentials recovery</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server can&apos;t be reached</source>
        <comment>Sync status: server temporarily unavailable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check this device&apos;s internet connection and that the practice&apos;s server is running. Mivra resumes syncing afterwards.</source>
        <comment>Sync status: server temporarily unavailable recovery</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t check your sync account right now</source>
        <comment>Sync status: account status unknown</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t check the account with the sync server. Check this device&apos;s internet connection and the server&apos;s certificate, then choose Sync Now.</source>
        <comment>Sync status: account status unknown recovery</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device needs the practice&apos;s 12 words</source>
        <comment>Sync status: sync key missing</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra reached the sync server but can&apos;t read the practice&apos;s records without the practice&apos;s 12-word code. Enter the 12 words below, then choose Sync Now.</source>
        <comment>Sync status: sync key missing recovery</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing downloaded files…</source>
        <comment>Sync status: materializing files</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transfer finished. Files are still being saved on this device.</source>
        <comment>Sync status: materializing files explanation</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading changes to the sync server…</source>
        <comment>Sync status: uploading</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading changes from the sync server…</source>
        <comment>Sync status: downloading</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing with the sync server…</source>
        <comment>Sync status: syncing</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the first sync to finish</source>
        <comment>Sync status: no attempt yet</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last sync attempt failed</source>
        <comment>Sync status: last attempt failed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last sync didn&apos;t finish everything</source>
        <comment>Sync status: last attempt incomplete</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synced with the sync server</source>
        <comment>Sync status: last attempt succeeded</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server confirmed every new and changed record from this device. Deleted records aren&apos;t confirmed one by one, and other devices update when they next sync.</source>
        <comment>Sync status: success scope and limits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t reach the sync server. Check this device&apos;s internet connection; sync retries automatically.</source>
        <comment>Sync failure: network</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server didn&apos;t accept the user name and password. Check them in the sync settings.</source>
        <comment>Sync failure: not authenticated</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync account is temporarily unavailable. Try again later.</source>
        <comment>Sync failure: account temporarily unavailable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server&apos;s storage is full. Free up space on the server; changes stay on this device until then.</source>
        <comment>Sync failure: quota exceeded</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server is busy or temporarily unavailable. Mivra will try again automatically.</source>
        <comment>Sync failure: service unavailable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server refused access for this account. Check that this user may use the practice&apos;s database.</source>
        <comment>Sync failure: restricted</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync isn&apos;t set up correctly on this device. Check the server address, its certificate and the practice&apos;s 12 words.</source>
        <comment>Sync failure: server, certificate or sync key</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync stopped on this device. Quit and reopen Mivra to resume.</source>
        <comment>Sync failure: engine stopped</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server returned an unexpected error (code %1). Try again later.</source>
        <comment>Sync failure: other; %1 is a numeric error code</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) not yet confirmed by the sync server. They&apos;re kept on this device; if this doesn&apos;t clear after Sync Now, check the server&apos;s storage and this device&apos;s internet connection.</source>
        <comment>Sync remaining: unconfirmed changes with recovery</comment>
        <translation>
            <numerusform>%n change not yet confirmed by the sync server. It&apos;s kept on this device; if this doesn&apos;t clear after Sync Now, check the server&apos;s storage and this device&apos;s internet connection.</numerusform>
            <numerusform>%n changes not yet confirmed by the sync server. They&apos;re kept on this device; if this doesn&apos;t clear after Sync Now, check the server&apos;s storage and this device&apos;s internet connection.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) still to download.</source>
        <comment>Sync remaining: records to download</comment>
        <translation>
            <numerusform>%n record still to download.</numerusform>
            <numerusform>%n records still to download.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloaded file(s) couldn&apos;t be saved on this device yet.</source>
        <comment>Sync remaining: files not materialized</comment>
        <translation>
            <numerusform>%n downloaded file couldn&apos;t be saved on this device yet.</numerusform>
            <numerusform>%n downloaded files couldn&apos;t be saved on this device yet.</numerusform>
        </translation>
    </message>
    <message>
        <source>None yet</source>
        <comment>Sync status: no confirmed successful sync</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <comment>Sync status: value not measured or not known</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <comment>Sync attempt outcome</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incomplete</source>
        <comment>Sync attempt outcome</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Succeeded</source>
        <comment>Sync attempt outcome</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <comment>Sync status: no remaining sync work</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) awaiting the server</source>
        <comment>Sync status: unconfirmed change count</comment>
        <translation>
            <numerusform>%n change awaiting the server</numerusform>
            <numerusform>%n changes awaiting the server</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) to download</source>
        <comment>Sync status: records to download count</comment>
        <translation>
            <numerusform>%n record to download</numerusform>
            <numerusform>%n records to download</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) to save</source>
        <comment>Sync status: files not materialized count</comment>
        <translation>
            <numerusform>%n file to save</numerusform>
            <numerusform>%n files to save</numerusform>
        </translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t read this device&apos;s sync records, so it couldn&apos;t count the changes still to send or the records still to download. The next sync counts them again.</source>
        <comment>Sync remaining: the backlog could not be measured</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t read the list of files that came with synced records, so it couldn&apos;t check that each one is saved on this device. The next sync checks again.</source>
        <comment>Sync remaining: received files could not be checked</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not counted yet: counted at the end of each sync</source>
        <comment>Sync status: remaining work not measured since Mivra started</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changes and downloads not counted: sync records unreadable</source>
        <comment>Sync status: the backlog could not be measured</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>received files not checked: their list is unreadable</source>
        <comment>Sync status: received files could not be checked</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a patient&apos;s record</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a visit</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an earlier version of a visit&apos;s notes</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file attached to a visit</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an insurance invoice&apos;s file</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the doctor&apos;s profile with its signature and stamp images</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a to-do</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a recording&apos;s details</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a recording&apos;s audio</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a follow-up</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a claim report</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a follow-up template</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server refused a record as larger than it accepts. It stays on this device, and everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.</source>
        <comment>Sync failure: a record too large for the server, of a kind not known</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync server refused %1 as larger than it accepts. What it refused stays on this device, and everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.</source>
        <comment>Sync failure: records too large for the server; %1 lists their kinds</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) from the sync server couldn&apos;t be opened on this device, or didn&apos;t come whole. Mivra asks for them again at every sync; everything else is synced.</source>
        <comment>Sync failure: records from the server that did not open, asked for again</comment>
        <translation>
            <numerusform>%n record from the sync server couldn&apos;t be opened on this device, or didn&apos;t come whole. Mivra asks for it again at every sync; everything else is synced.</numerusform>
            <numerusform>%n records from the sync server couldn&apos;t be opened on this device, or didn&apos;t come whole. Mivra asks for them again at every sync; everything else is synced.</numerusform>
        </translation>
    </message>
    <message>
        <source>The practice&apos;s database is missing on the sync server, and this user isn&apos;t allowed to create it. Ask whoever runs the server to create the database again (or restore it) with this user as a member; Mivra then sends what this device holds. Your records stay on this device meanwhile.</source>
        <comment>Sync failure: the server lacks the practice&apos;s database and the user may not create it</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the record of patient %1</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the visit of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 the visit&apos;s date</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an earlier version of the notes of the visit of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 the visit&apos;s date</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file “%1” of the visit of %2 on %3</source>
        <comment>Sync: a record too large for the server; %1 the file&apos;s name, %2 the patient&apos;s name, %3 the visit&apos;s date</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the visit&apos;s file “%1”</source>
        <comment>Sync: a record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the insurance invoice “%1” of %2</source>
        <comment>Sync: a record too large for the server; %1 the file&apos;s name, %2 the patient&apos;s name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the insurance invoice “%1”</source>
        <comment>Sync: a record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your profile, with its signature and stamp images</source>
        <comment>Sync: a record too large for the server</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a to-do for %1</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the recording of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 when the recording started</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the audio of the recording of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 when the recording started</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a follow-up of %1</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the claim report for %1, %2</source>
        <comment>Sync: a record too large for the server; %1 the insurer, %2 the report&apos;s month and year</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the follow-up template “%1”</source>
        <comment>Sync: a record too large for the server; %1 the template&apos;s name</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplatePicker</name>
    <message>
        <source>Saved templates</source>
        <extracomment>Template picker popover title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading templates…</source>
        <extracomment>Template picker loading state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t load saved templates.</source>
        <extracomment>Template picker load failure</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Retry loading saved templates</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No saved templates yet.</source>
        <extracomment>Empty template picker</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimelineDetailSheet</name>
    <message>
        <source>Completed</source>
        <extracomment>Completed status label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save reminder edits button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard what you entered?</source>
        <extracomment>Follow-up detail sheet: asked when Escape would close it with what the doctor entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing now loses what you entered here.</source>
        <extracomment>Follow-up detail sheet: what closing without saving does</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep editing</source>
        <extracomment>Stay in the sheet with what was entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Close the sheet, losing what was entered</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimelineRow</name>
    <message>
        <source>Follow-up</source>
        <extracomment>Default reminder title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overdue</source>
        <extracomment>Reminder past its target date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>Reminder due today</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n d</source>
        <extracomment>Days-until badge</extracomment>
        <translation>
            <numerusform>%n d</numerusform>
            <numerusform>%n d</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n wk</source>
        <extracomment>Weeks-until badge</extracomment>
        <translation>
            <numerusform>%n wk</numerusform>
            <numerusform>%n wk</numerusform>
        </translation>
    </message>
    <message>
        <source>Control</source>
        <extracomment>Reminder quick category</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <extracomment>Reminder quick category</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>Reminder quick category</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackingHistoryView</name>
    <message>
        <source>Back to record</source>
        <extracomment>Back to patient record</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking</source>
        <extracomment>History view title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No active tracking.</source>
        <extracomment>Empty active episodes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>History section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No completed episodes yet.</source>
        <extracomment>Empty history</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history could not be loaded.</source>
        <extracomment>Tracking history: the completed follow-ups could not be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Retry loading the tracking history</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this?</source>
        <extracomment>Delete timeline confirmation title</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateReadyPill</name>
    <message>
        <source>Update ready — restart to install</source>
        <extracomment>Accessibility label for the sidebar update pill</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update ready</source>
        <extracomment>Sidebar pill title: a new version is downloaded and staged</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart to get %1</source>
        <extracomment>Sidebar pill subtitle; placeholder is the new version number</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisitEditorScreen</name>
    <message>
        <source>Back to record</source>
        <extracomment>Back to patient record</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow-ups</source>
        <extracomment>Context rail section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visits</source>
        <extracomment>Context rail visits section</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <extracomment>New visit action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes not saved yet — retrying</source>
        <extracomment>Footer of the visit editor while the notes could not be stored and a retry waits</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saves automatically</source>
        <extracomment>Autosave indicator</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save and return</source>
        <extracomment>Save and return button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate claim</source>
        <extracomment>Generate claim button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing here</source>
        <extracomment>Editing-here badge</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete visit</source>
        <extracomment>Delete visit menu item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit type</source>
        <extracomment>Visit type section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date and time</source>
        <extracomment>Date/time field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Insurer field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clinical notes</source>
        <extracomment>Clinical notes section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start typing your notes…</source>
        <extracomment>Rich text editor placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments</source>
        <extracomment>Attachments section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this visit?</source>
        <extracomment>Delete visit confirmation title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This permanently deletes this visit&apos;s notes and attachments. This cannot be undone.</source>
        <extracomment>Delete visit confirmation message</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit was deleted — notes are no longer saved</source>
        <extracomment>Footer of the visit editor once the visit was deleted elsewhere: nothing typed is stored</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This patient was deleted elsewhere — notes are no longer saved</source>
        <extracomment>Footer of the visit editor once the patient was deleted on another computer or in another window</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These notes were edited in two places at once, and one edit replaced the other. The replaced text is kept:</source>
        <extracomment>Visit editor: two edits of the notes were made at once (on two computers, or in two windows) and one replaced the other&apos;s text, which is kept</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore replaced text</source>
        <extracomment>Visit editor: the kept text that another edit replaced becomes the notes again</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep current notes</source>
        <extracomment>Visit editor: the notes stay as they are; the replaced text stays in the visit&apos;s history</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit date</source>
        <extracomment>Screen reader: which date the visit editor&apos;s date button shows</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New visit</source>
        <extracomment>New visit action, as a screen reader says it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The visit editor as a screen reader names it: %1 the visit&apos;s title (&quot;New visit&quot;, &quot;Visit · #2&quot;), %2 the patient&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisitFeedRow</name>
    <message>
        <source>Needs review</source>
        <extracomment>Visit Home row claim badge: an invoice waits for the doctor&apos;s review</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit note preview</source>
        <extracomment>Loading copy while Visit Home note prose decodes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No note drafted.</source>
        <extracomment>Visit Home row with no note prose</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open visit for %1</source>
        <extracomment>Visit Home row chevron accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisitFeedSearchField</name>
    <message>
        <source>Search visits</source>
        <extracomment>Visit Home feed search field</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Clear search button accessibility label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisitFeedView</name>
    <message>
        <source>Your day will appear here</source>
        <extracomment>Visit Home empty-state title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each visit shows up in this feed with its note, so you can pick up where the conversation left off. Start with your first visit.</source>
        <extracomment>Visit Home empty-state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start First Visit</source>
        <extracomment>Visit Home empty-state action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No matching visits</source>
        <extracomment>Visit Home filtered-feed empty title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try a patient name, insurer, demographic detail, or note text.</source>
        <extracomment>Visit Home filtered-feed empty description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisitFileItem</name>
    <message>
        <source>Insurance invoice</source>
        <extracomment>Visit-linked invoice card title
----------
Visit attachment invoice caption</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queued</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading invoice…</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs review</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t read</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim form</source>
        <extracomment>Visit-linked card title of a claim form the doctor saved from the claim form editor</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unfinished</source>
        <extracomment>Invoice card lifecycle caption: a claim form saved before it could be claimed (no amount, say)</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisitPresentation</name>
    <message>
        <source>ID %1</source>
        <extracomment>Patient header cédula chip</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit #%1</source>
        <extracomment>Visit number in timeline</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>draft</source>
        <extracomment>Draft visit indicator</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New visit</source>
        <extracomment>New visit editor title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n year(s)</source>
        <extracomment>Patient age chip</extracomment>
        <translation>
            <numerusform>%n year</numerusform>
            <numerusform>%n years</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VisitSummaryCard</name>
    <message>
        <source>No notes</source>
        <extracomment>No notes placeholder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate Claim</source>
        <extracomment>Generate insurance claim pill</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim generated</source>
        <extracomment>Claim already generated for this visit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim status unavailable</source>
        <extracomment>A visit&apos;s claim state could not be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unfinished claim form</source>
        <extracomment>A claim form saved for this visit that cannot be claimed yet (no amount, say)</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::AppSettingsModel</name>
    <message>
        <source>Converting recordings…</source>
        <extracomment>Storage optimization in progress: converting recordings</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing unused files…</source>
        <extracomment>Storage optimization in progress: removing files nothing refers to</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplifying visit history…</source>
        <extracomment>Storage optimization in progress: thinning out visit note history</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimizing…</source>
        <extracomment>Storage optimization in progress, before its first step</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before the failure: %1</source>
        <extracomment>Storage optimization failed part-way; %1 says what the finished steps freed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The log file could not be saved. Choose another folder and try again.</source>
        <extracomment>Shown when the diagnostic log file could not be written</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::AppWindows</name>
    <message>
        <source>Mivra could not restart itself. Quit Mivra and open it again to apply the change.</source>
        <extracomment>Shown when Mivra had to restart itself and the new instance did not start</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <extracomment>An instant in the sync status: %1 the date, %2 the time of day</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra could not open the window. The windows already open keep working; quit Mivra and open it again to get the window back. If this happens again, export the diagnostic logs from Settings.</source>
        <extracomment>Shown in the open windows when another window could not be opened</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::AttachmentBrowserViewModel</name>
    <message numerus="yes">
        <source>%n file(s)</source>
        <extracomment>Footer file count in attachment browser</extracomment>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mivra::ClaimLineListModel</name>
    <message>
        <source>Unknown patient</source>
        <extracomment>Missing patient name</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::ClaimReportController</name>
    <message>
        <source>Not yet reported</source>
        <extracomment>No report sent yet for this period</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n invoice(s) need authorization — %1 not yet included in this report.</source>
        <extracomment>Blocked-report banner: count and excluded total</extracomment>
        <translation>
            <numerusform>%n invoice needs authorization — %1 not yet included in this report.</numerusform>
            <numerusform>%n invoices need authorization — %1 not yet included in this report.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>+ %n more claims</source>
        <extracomment>Truncated invoice list overflow row</extracomment>
        <translation>
            <numerusform>+ %n more claim</numerusform>
            <numerusform>+ %n more claims</numerusform>
        </translation>
    </message>
    <message>
        <source>Authorize the invoices marked “needs review” to export this report</source>
        <extracomment>Export blocked by review</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no claims to report for this month</source>
        <extracomment>Export disabled: the month has no complete claims of this insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report could not be saved to “%1”.</source>
        <extracomment>Export error: the PDF file could not be written where the doctor chose</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim changed before it could be reopened. Try again.</source>
        <extracomment>Change Patient raced error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim changed before it could be sent back. Try again.</source>
        <extracomment>Send Back to Review raced error</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::ClaimsQueueModel</name>
    <message numerus="yes">
        <source>Needs review · %n</source>
        <extracomment>Claims Queue section header</extracomment>
        <translation>
            <numerusform>Needs review · %n</numerusform>
            <numerusform>Needs review · %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paused · %n</source>
        <extracomment>Claims Queue doctor-paused section header</extracomment>
        <translation>
            <numerusform>Paused · %n</numerusform>
            <numerusform>Paused · %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Processing · %n</source>
        <extracomment>Claims Queue section header</extracomment>
        <translation>
            <numerusform>Processing · %n</numerusform>
            <numerusform>Processing · %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Finishing the current invoice; reading pauses after it.</source>
        <extracomment>Claims Queue footer while doctor pause waits for current invoice</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading is paused. New photos wait here until you resume.</source>
        <extracomment>Claims Queue footer while doctor-paused and idle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading is paused. New photos will wait until you resume.</source>
        <extracomment>Claims Queue empty state while doctor-paused</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Queue row: no identity known</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claim photo</source>
        <extracomment>Queue processing row without patient identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <extracomment>Claims Queue paused invoice preview action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Claims Queue paused invoice action</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::DateText</name>
    <message>
        <source>mm/dd/yyyy</source>
        <extracomment>Placeholder of a typed date, month first: the letters of month, day and year</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/mm/yyyy</source>
        <extracomment>Placeholder of a typed date, day first: the letters of day, month and year</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::EditorViewModel</name>
    <message>
        <source>Your unsaved notes from last time are back. Choose this visit&apos;s patient to save them; cancelling the new visit discards them.</source>
        <extracomment>New visit: shown when notes typed for a new visit that ended before its patient was chosen are back</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::FileKind</name>
    <message>
        <source>PDF document</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spreadsheet</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presentation</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name, for a type nobody knows</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::GenerateClaimScreenModel</name>
    <message>
        <source>Claimed: %1</source>
        <extracomment>Claim form: the claimed amount as it will be saved, under the amount the doctor typed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not render the claim PDF.</source>
        <extracomment>Claim form: the claim&apos;s PDF could not be drawn for printing, exporting or saving</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The claim was saved but could not be printed.</source>
        <extracomment>Claim form: printing the saved claim failed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The claim PDF could not be written to that file. Choose another folder and try again.</source>
        <extracomment>Claim form: the exported PDF could not be written where the doctor chose</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <extracomment>Claim form defaults prompt: the labels of the changed values, joined by commas</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correct the claimed amount to save: %1</source>
        <extracomment>Claim form toolbar: why Print, Export and Save are off; %1 says what is wrong with the amount</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The claim was saved, but another claim is still being printed. Finish that print, then print this claim again.</source>
        <extracomment>Claim form: Print pressed while the print dialog of another claim is still open</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This visit was deleted elsewhere. Nothing more is saved from this form; copy what you need.</source>
        <extracomment>Claim form toolbar: the visit was deleted in another window or on another computer while the form was open</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your unsaved changes from last time are back. Save the claim to keep them; Close discards them.</source>
        <extracomment>Claim form: shown when corrections typed but not saved before the form or Mivra closed are back in the form</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::InsuranceHub</name>
    <message>
        <source>“%1” is not a file on this computer.</source>
        <extracomment>Import error: a dropped or picked item that is not a file on this computer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” could not be read.</source>
        <extracomment>Import error: the picked or dropped file is missing or cannot be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not an image or a PDF.</source>
        <extracomment>Import error: only invoice photos and PDF files can be added as claims</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoices cannot be added right now.</source>
        <extracomment>Import error: the invoice store is not available</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dropped files did not arrive. Drag them again, or choose them with “Add Claims…”.</source>
        <extracomment>Import error: a drop over the insurance desk delivered no file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::InvoiceAccountStore</name>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting up…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use your plan to read photographed invoices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out — sign in to keep reading invoices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage limit reached — try again after it resets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline — reconnect and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An update is available. You can connect with this version or install Mivra’s verified version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s shared with your account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send invoice photos to your %1 account?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::InvoiceAuthorizationSheetModel</name>
    <message>
        <source>%1 of %2</source>
        <extracomment>Decision summary: position in the review session</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a visit</source>
        <extracomment>Missing-requirement list item</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm %1 before this is ready.</source>
        <extracomment>Decision summary: what blocks readiness; %1 the fields to confirm, as a list (&quot;the amount and the category&quot;)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Still missing: %1.</source>
        <extracomment>Authorization sheet: why Confirm &amp; Ready is disabled; %1 what is missing, as a list (&quot;the amount and a visit&quot;), %n how many</extracomment>
        <translation>
            <numerusform>Still missing: %1.</numerusform>
            <numerusform>Still missing: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Ready to confirm.</source>
        <extracomment>Decision summary: nothing blocks readiness</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Decision summary: no patient identity known</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insurer unknown</source>
        <extracomment>Decision summary fragment</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>date unknown</source>
        <extracomment>Decision summary fragment</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>amount unknown</source>
        <extracomment>Decision summary fragment</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another invoice is already authorized for this visit. Make sure this is not the same claim before you confirm.</source>
        <extracomment>Review visit matcher: the chosen visit already has another authorised invoice</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the insurer</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the service date</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the amount</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the category</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a visit before this is ready.</source>
        <extracomment>Decision summary: only the visit blocks readiness</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm %1 and choose a visit before this is ready.</source>
        <extracomment>Decision summary: what blocks readiness; %1 the fields to confirm, as a list (&quot;the amount and the category&quot;)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the claim form you saved for this visit, before it could be claimed. Complete what is missing to make it the visit&apos;s claim.</source>
        <extracomment>Review sheet: the invoice under review is the doctor&apos;s own claim form, not a read invoice</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::InvoicePages</name>
    <message>
        <source>Page %1 of %2</source>
        <extracomment>Multi-page invoice page indicator</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::LedgerRowListModel</name>
    <message numerus="yes">
        <source>%n claim(s)</source>
        <extracomment>Ledger row claim count</extracomment>
        <translation>
            <numerusform>%n claim</numerusform>
            <numerusform>%n claims</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mivra::MainViewModel</name>
    <message>
        <source>Your data was deleted, but some automatic backups could not be removed. Quit Mivra, open it again and delete all data once more.</source>
        <extracomment>Shown when all data was deleted but some automatic backup files stayed behind</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::OnboardingViewModel</name>
    <message>
        <source>%1 and %2 connected</source>
        <extracomment>Summary: invoice reading row, both AI accounts connected in the wizard</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 connected</source>
        <extracomment>Summary: invoice reading row, the AI account connected in the wizard</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting %1…</source>
        <extracomment>Summary: invoice reading row, the AI account is still being set up</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later in Settings</source>
        <extracomment>Summary: invoice reading row</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::PatientClaimDetailModel</name>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patient</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete every required claim field before saving.</source>
        <extracomment>Claim edit validation error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim changed before it could be reopened. Try again.</source>
        <extracomment>Change Patient raced error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim changed before it could be sent back. Try again.</source>
        <extracomment>Send Back to Review raced error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This claim was sent while you were editing and is now read-only.</source>
        <extracomment>Claim edit raced submission error</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::PatientClaimListModel</name>
    <message>
        <source>Unknown insurer</source>
        <extracomment>Missing insurer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All insurers</source>
        <extracomment>Insurer filter: no narrowing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All years</source>
        <extracomment>Year filter: no narrowing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished claims for %1 will appear here.</source>
        <extracomment>Patient insurance claims empty state description</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::PatientRailModel</name>
    <message numerus="yes">
        <source>%n notes</source>
        <extracomment>Recording count summary</extracomment>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
    <message>
        <source>with transcript</source>
        <extracomment>Has transcript suffix</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n claim(s)</source>
        <extracomment>Claim count summary</extracomment>
        <translation>
            <numerusform>%n claim</numerusform>
            <numerusform>%n claims</numerusform>
        </translation>
    </message>
    <message>
        <source>Claims unavailable</source>
        <extracomment>Claim count summary when the patient&apos;s claims could not be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::PaymentEditorModel</name>
    <message>
        <source>Sent</source>
        <extracomment>Claim report status: sent</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partially paid</source>
        <extracomment>Claim report status: partially paid</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Claim report status: fully paid</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rejected</source>
        <extracomment>Claim report status: rejected</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The payment could not be saved.</source>
        <extracomment>Payment popover: the store failed and nothing was saved</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::QtDialogNames</name>
    <message>
        <source>%1, folder</source>
        <extracomment>A folder&apos;s row in the file picker, for a screen reader: %1 is the folder&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file</source>
        <extracomment>The kind of a file of a type nobody knows, in the file picker&apos;s row for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A file&apos;s row in the file picker, for a screen reader: %1 is the file&apos;s name, %2 its kind</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up one folder</source>
        <extracomment>The file picker&apos;s button that shows the folder above, for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <extracomment>The file picker&apos;s field where a folder or file can be typed, for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <extracomment>The save dialog&apos;s field for the name of the file to write, for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder path</source>
        <extracomment>The file picker&apos;s row of the folders down to the one shown, for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialog buttons</source>
        <extracomment>The file picker&apos;s group of its Open (or Save) and Cancel buttons, for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File types</source>
        <extracomment>The file picker&apos;s choice of the kinds of file it lists, for a screen reader</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::QueuedInvoicePreviewModel</name>
    <message>
        <source>Claim photo</source>
        <extracomment>Queued invoice preview without patient identity</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::RecordingScreens</name>
    <message numerus="yes">
        <source>%n recording(s) waiting for a transcription model. Audio not transcribed within 3 days is deleted.</source>
        <extracomment>Record button and sidebar: recordings wait untranscribed for a transcription model</extracomment>
        <translation>
            <numerusform>%n recording is waiting for a transcription model. Audio not transcribed within 3 days is deleted.</numerusform>
            <numerusform>%n recordings are waiting for a transcription model. Audio not transcribed within 3 days is deleted.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mivra::ReportInvoiceDetailModel</name>
    <message>
        <source>Unknown patient</source>
        <extracomment>Missing patient name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extraction</source>
        <extracomment>Report invoice detail extraction state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lifecycle</source>
        <extracomment>Field label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::SettlementDeskPresenter</name>
    <message>
        <source>Couldn&apos;t refresh the ledger: %1</source>
        <extracomment>Settlement Desk section load error</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs you · %1</source>
        <extracomment>Attention shelf header with count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View all %1…</source>
        <extracomment>Attention shelf: open full queue</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Attention card: no identity known</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2, %3, %4</source>
        <extracomment>Spoken label of an attention card: name, state, detail and action</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Reading paused · %n claim(s) waiting</source>
        <extracomment>Settlement Desk doctor-paused invoice-reading summary</extracomment>
        <translation>
            <numerusform>Reading paused · %n claim waiting</numerusform>
            <numerusform>Reading paused · %n claims waiting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n claim(s) waiting for an available account</source>
        <extracomment>Paused invoice-reading summary row</extracomment>
        <translation>
            <numerusform>%n claim waiting for an available account</numerusform>
            <numerusform>%n claims waiting for an available account</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n claim(s) processing · newest started %1</source>
        <extracomment>Processing summary row; %1 is a coarse time such as &quot;just now&quot;</extracomment>
        <translation>
            <numerusform>%n claim processing · newest started %1</numerusform>
            <numerusform>%n claims processing · newest started %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Overdue</source>
        <extracomment>Rail tile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready to send</source>
        <extracomment>Rail tile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awaiting payment</source>
        <extracomment>Rail tile</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::SignatureCropModel</name>
    <message>
        <source>This file is not a picture Mivra can read. Choose a photo or scan of your signature.</source>
        <extracomment>Signature crop sheet: the imported file is no picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra could not make a signature from this picture. Frame the signature again or choose another picture.</source>
        <extracomment>Signature crop sheet: the clean-up gave no signature</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::StampEditorModel</name>
    <message>
        <source>This file is not a picture Mivra can use as a stamp (up to 20 MB).</source>
        <extracomment>Stamp editor: the chosen file cannot be used as a stamp</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navy blue</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purple</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::StartupProgressViewModel</name>
    <message>
        <source>Updating the practice&apos;s files</source>
        <extracomment>Title of the window shown while an update moves the stored files at start-up</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra is rearranging the files it keeps in its database. This happens once after an update and can take several minutes when there are many large files. Mivra opens by itself when it is done; please leave it running.</source>
        <extracomment>Explanation in the window shown while an update moves the stored files at start-up</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1% · %L2 of %L3 files</source>
        <extracomment>Progress of the files moved at start-up: percentage done, then files finished of all files</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::SyncSettingsViewModel</name>
    <message>
        <source>Telling your other devices that sync is off…</source>
        <extracomment>Sync row subtitle while the turn-off is sent to the server</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync is still on: the server could not be reached, so your other devices would not learn that sync is off. Check this computer&apos;s connection to the server and try again.</source>
        <extracomment>Sync: turning sync off failed because the server could not be reached</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off — data stays only on this device.</source>
        <extracomment>Sync off subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On — your encrypted records sync across your practice&apos;s devices.</source>
        <extracomment>Sync on subtitle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turned off on another device, which now keeps the practice&apos;s records. This device stops syncing when Mivra restarts.</source>
        <extracomment>Sync row subtitle when another device turned sync off after this launch started syncing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On for your practice, but not running on this device. Restart Mivra to start syncing here.</source>
        <extracomment>Sync row subtitle when sync is on for the practice but this launch runs without it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on</source>
        <extracomment>Turn on sync button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off</source>
        <extracomment>Turn off sync button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <extracomment>Sync row button: restart Mivra so this device starts syncing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync is already off: another device turned it off and keeps the practice&apos;s records. Turning it off here would lock that device out. Restart Mivra to apply the change.</source>
        <extracomment>Sync: why turning sync off is refused after another device turned it off</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra could not restart itself. Quit Mivra and open it again to apply the change.</source>
        <extracomment>Sync: Mivra could not restart itself after a sync change</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the server&apos;s address, for example %1.</source>
        <extracomment>Sync settings: the server address is not a web address; %1 is an example address</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the user name and password in their own fields, not in the address.</source>
        <extracomment>Sync settings: a user name or password was typed into the address</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use an https:// address: plain http is allowed only to this computer.</source>
        <extracomment>Sync settings: plain http to another computer is refused</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the user name the server knows you by.</source>
        <extracomment>Sync settings: the user name is missing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password could not be stored in the keyring. Unlock the keyring and try again.</source>
        <extracomment>Sync settings: the keyring refused to store the password</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved. Mivra uses these settings from its next start.</source>
        <extracomment>Sync settings: the server settings were stored</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter exactly 12 words.</source>
        <extracomment>Sync settings: the practice&apos;s code needs 12 words</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One of the words is not a code word. Check its spelling.</source>
        <extracomment>Sync settings: a word of the practice&apos;s code is misspelled</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These 12 words are not a valid code. Check their order and spelling.</source>
        <extracomment>Sync settings: the 12 words do not form a valid code</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The code could not be stored in the keyring. Unlock the keyring and try again.</source>
        <extracomment>Sync settings: the practice&apos;s code could not be kept in the keyring</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice&apos;s code is kept on this device. Restart Mivra to sync with it.</source>
        <extracomment>Sync settings: the practice&apos;s 12 words were stored</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>— patients</source>
        <extracomment>Settings: the number of patients on this device could not be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln patients</source>
        <extracomment>Settings: how many patients this device&apos;s database holds</extracomment>
        <translation>
            <numerusform>%Ln patient</numerusform>
            <numerusform>%Ln patients</numerusform>
        </translation>
    </message>
    <message>
        <source>— visits</source>
        <extracomment>Settings: the number of visits on this device could not be read</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln visits</source>
        <extracomment>Settings: how many visits this device&apos;s database holds</extracomment>
        <translation>
            <numerusform>%Ln visit</numerusform>
            <numerusform>%Ln visits</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · %2 on this device</source>
        <extracomment>Settings: the rows this device&apos;s database holds; %1 the patients, %2 the visits</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using the practice&apos;s 12 words replaces this device&apos;s own export code. Archives this device exported before then open only with its old 12 words: write them down first (Export) if you still need them.</source>
        <extracomment>Sync settings: said before the practice&apos;s 12 words are used on a device that joins</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device&apos;s 12 words could not be read from the keyring. Unlock the keyring before turning sync on.</source>
        <extracomment>Enable sync: this device&apos;s 12 words could not be read from the keyring</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice&apos;s 12 words: %1

Write them down. Each other device of your practice needs them, typed in Settings → Sync. If your practice already syncs from another device, type that device&apos;s 12 words here after the restart instead.</source>
        <extracomment>Enable sync: the 12 words the practice syncs with; %1 the words</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The practice&apos;s code is kept on this device, and sync uses it now.</source>
        <extracomment>Sync settings: the practice&apos;s 12 words were stored and sync uses them at once</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::UpdateController</name>
    <message>
        <source>Mivra is up to date.</source>
        <extracomment>Update check: no newer version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra %1 is ready and will be installed when you quit.</source>
        <extracomment>Update check: %1 is the new version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra %1 was downloaded and checked. Install it from %2.</source>
        <extracomment>Update check: %1 is the new version, %2 the folder it was saved in</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra could not check for updates. Try again later.</source>
        <extracomment>Update check failed (network or disk)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An update was offered but failed its security checks, so it was not installed.</source>
        <extracomment>Update check: the offered update failed its security checks</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mivra %1 could not be installed, so this version is still in use. Choose Check for Updates… to try again.</source>
        <extracomment>Update alert: installing the downloaded update on quit failed; %1 is its version</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mivra::VisitAttachmentsModel</name>
    <message>
        <source>Attachments</source>
        <extracomment>Attachments section header</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Attachments (%n)</source>
        <extracomment>Attachment section header with count</extracomment>
        <translation>
            <numerusform>Attachments (%n)</numerusform>
            <numerusform>Attachments (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to delete &quot;%1&quot;? This cannot be undone.</source>
        <extracomment>Delete attachment confirmation; the placeholder is the file&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a patient before adding an insurance invoice.</source>
        <extracomment>Shown when invoices are picked while no patient is open in the editor</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The attachment could not be opened.</source>
        <extracomment>Shown when an attachment could not be decrypted or no application opened it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dropped files did not arrive. Drag them again, or choose them with “Add”.</source>
        <extracomment>Shown when a drop on a visit&apos;s files delivered no file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
