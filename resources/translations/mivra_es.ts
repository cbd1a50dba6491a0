<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>ActionsMenu</name>
    <message>
        <source>Delete</source>
        <extracomment>Delete timeline menu item</extracomment>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>AgendaRailView</name>
    <message>
        <source>Agenda</source>
        <extracomment>Home right rail title</extracomment>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>Open full agenda</source>
        <extracomment>Home Agenda rail action</extracomment>
        <translation>Abrir agenda completa</translation>
    </message>
    <message>
        <source>No Active Schedules</source>
        <extracomment>Agenda empty-state title</extracomment>
        <translation>No hay seguimientos activos</translation>
    </message>
    <message>
        <source>Active follow-ups will appear here after you add them.</source>
        <extracomment>Agenda empty-state description</extracomment>
        <translation>Los seguimientos activos aparecerán aquí cuando los agregue.</translation>
    </message>
</context>
<context>
    <name>AppMenuBar</name>
    <message>
        <source>&amp;File</source>
        <extracomment>menu title: the application&apos;s commands</extracomment>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Settings…</source>
        <extracomment>menu item to open settings in the main window</extracomment>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Attachment Storage…</source>
        <extracomment>menu item to open the attachment storage browser</extracomment>
        <translation>Almacenamiento de adjuntos…</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>menu item that quits the application</extracomment>
        <translation>Salir</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <extracomment>menu title</extracomment>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Agenda</source>
        <extracomment>view menu item opening the full patient schedule</extracomment>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <extracomment>menu title</extracomment>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <extracomment>Menu item to check for a new app version</extracomment>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>New Window</source>
        <extracomment>menu item that opens another main window</extracomment>
        <translation>Nueva ventana</translation>
    </message>
</context>
<context>
    <name>AppSettingsView</name>
    <message>
        <source>Not available in this version yet</source>
        <extracomment>Settings row whose controls are not part of this version yet</extracomment>
        <translation>Aún no disponible en esta versión</translation>
    </message>
    <message>
        <source>Language</source>
        <extracomment>Settings: language field label</extracomment>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>System</source>
        <extracomment>System (default) option, short form for a segmented control</extracomment>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Appearance</source>
        <extracomment>Settings: appearance field label</extracomment>
        <translation>Apariencia</translation>
    </message>
    <message>
        <source>Light</source>
        <extracomment>Light appearance option</extracomment>
        <translation>Claro</translation>
    </message>
    <message>
        <source>Dark</source>
        <extracomment>Dark appearance option</extracomment>
        <translation>Oscuro</translation>
    </message>
    <message>
        <source>Reduces the size of attached photos</source>
        <extracomment>Settings: optimize images subtitle</extracomment>
        <translation>Reduce el tamaño de las fotos adjuntas</translation>
    </message>
    <message>
        <source>Sync between your devices</source>
        <extracomment>Settings row: synchronization between the doctor&apos;s devices</extracomment>
        <translation type="vanished">Sincronización entre sus dispositivos</translation>
    </message>
    <message>
        <source>Encrypted export &amp; import</source>
        <extracomment>Settings: encrypted export/import row title</extracomment>
        <translation>Exportación e importación cifradas</translation>
    </message>
    <message>
        <source>Automatic backups</source>
        <extracomment>Settings row: the list of automatic daily backups</extracomment>
        <translation type="vanished">Copias de seguridad automáticas</translation>
    </message>
    <message>
        <source>Optimize Storage</source>
        <extracomment>Settings: optimize storage row title</extracomment>
        <translation>Optimizar almacenamiento</translation>
    </message>
    <message>
        <source>Frees up space from unused files</source>
        <extracomment>Settings: optimize storage subtitle</extracomment>
        <translation>Libera espacio de archivos sin uso</translation>
    </message>
    <message>
        <source>Diagnostic Logs</source>
        <extracomment>Settings: diagnostic logs row title</extracomment>
        <translation>Registros de diagnóstico</translation>
    </message>
    <message>
        <source>For technical support</source>
        <extracomment>Settings: diagnostic logs subtitle</extracomment>
        <translation>Para soporte técnico</translation>
    </message>
    <message>
        <source>Export…</source>
        <extracomment>Settings: encrypted export button
----------
Settings: export logs button</extracomment>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <extracomment>Settings section: danger zone</extracomment>
        <translation>Zona de peligro</translation>
    </message>
    <message>
        <source>Delete All My Data</source>
        <extracomment>Danger action title</extracomment>
        <translation>Eliminar todos mis datos</translation>
    </message>
    <message>
        <source>Erases all patients, visits, recordings, invoices, claim reports and automatic backups on this device</source>
        <translation>Borra todos los pacientes, consultas, grabaciones, facturas, reportes de reclamaciones y copias de seguridad automáticas de este dispositivo</translation>
    </message>
    <message>
        <source>Save Diagnostic Logs</source>
        <extracomment>Save dialog title: the diagnostic log file</extracomment>
        <translation>Guardar registros de diagnóstico</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <extracomment>File type filter of the diagnostic log&apos;s save dialog</extracomment>
        <translation>Archivos de texto (*.txt)</translation>
    </message>
    <message>
        <source>Restart Required</source>
        <extracomment>Language change requires app restart</extracomment>
        <translation>Se requiere reiniciar</translation>
    </message>
    <message>
        <source>This change requires an app restart.</source>
        <extracomment>Language change restart confirmation message</extracomment>
        <translation>Este cambio requiere reiniciar la aplicación.</translation>
    </message>
    <message>
        <source>Restart</source>
        <extracomment>Confirm language change and restart the app</extracomment>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>Logs Not Saved</source>
        <extracomment>Alert title when the diagnostic log file could not be written</extracomment>
        <translation>No se guardaron los registros</translation>
    </message>
    <message>
        <source>Delete All My Data?</source>
        <extracomment>Alert title</extracomment>
        <translation>¿Eliminar todos mis datos?</translation>
    </message>
    <message>
        <source>Move data in or out as a .mivra file — both require the file&apos;s export code.</source>
        <extracomment>Settings: encrypted export/import subtitle</extracomment>
        <translation>Exporte o importe sus datos como un archivo .mivra; ambos requieren el código de exportación del archivo.</translation>
    </message>
    <message>
        <source>Import…</source>
        <extracomment>Settings: import button</extracomment>
        <translation>Importar…</translation>
    </message>
    <message>
        <source>Encrypted export</source>
        <extracomment>Export sheet title</extracomment>
        <translation>Exportación cifrada</translation>
    </message>
    <message>
        <source>Download Backup</source>
        <extracomment>Backup download sheet title</extracomment>
        <translation>Descargar copia de seguridad</translation>
    </message>
    <message>
        <source>Erases all patients, visits, recordings, invoices, claim reports and automatic backups on this device (and the records on every synced device while sync is on)</source>
        <extracomment>Danger action description — the deletion travels to the other devices while sync is on</extracomment>
        <translation>Borra todos los pacientes, consultas, grabaciones, facturas, reportes de reclamaciones y copias de seguridad automáticas de este dispositivo (y los expedientes de cada dispositivo sincronizado mientras la sincronización esté activada)</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>ArchiveExportSheet</name>
    <message>
        <source>Back up your data as an encrypted .mivra file.</source>
        <extracomment>Export sheet description</extracomment>
        <translation>Respalde sus datos en un archivo cifrado .mivra.</translation>
    </message>
    <message>
        <source>Full backup</source>
        <extracomment>Export scope: everything</extracomment>
        <translation type="vanished">Copia completa</translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Export scope: the doctor chooses the groups</extracomment>
        <translation type="vanished">Personalizada</translation>
    </message>
    <message>
        <source>Visit attachments</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Adjuntos de consultas</translation>
    </message>
    <message>
        <source>Insurance invoices</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Facturas de seguro</translation>
    </message>
    <message>
        <source>Insurance reports</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Reportes de reclamaciones</translation>
    </message>
    <message>
        <source>Recording audio</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Audio de grabaciones</translation>
    </message>
    <message>
        <source>EXPORT CODE</source>
        <extracomment>Export code section label</extracomment>
        <translation>CÓDIGO DE EXPORTACIÓN</translation>
    </message>
    <message>
        <source>Hide</source>
        <extracomment>Export code: hide the words again</extracomment>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Reveal</source>
        <extracomment>Export code: show the words</extracomment>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Copy</source>
        <extracomment>Copy code button</extracomment>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>You&apos;ll need these 12 words to open this file on another computer. A copied code is removed from the clipboard after one minute.</source>
        <extracomment>Export code explanation; the copy leaves the clipboard after a minute</extracomment>
        <translation>Necesitará estas 12 palabras para abrir este archivo en otra computadora. Un código copiado se quita del portapapeles al cabo de un minuto.</translation>
    </message>
    <message>
        <source>Export progress</source>
        <extracomment>Export progress bar</extracomment>
        <translation>Progreso de la exportación</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export…</source>
        <extracomment>Export sheet: choose where to save the archive</extracomment>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Download…</source>
        <extracomment>Backup download: choose where to save the copy</extracomment>
        <translation>Descargar…</translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Export sheet: close after the export</extracomment>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Mivra archive (*.mivra)</source>
        <extracomment>File type of the archive in the save dialog</extracomment>
        <translation>Archivo de Mivra (*.mivra)</translation>
    </message>
    <message>
        <source>Regenerate code</source>
        <extracomment>Regenerate export code button</extracomment>
        <translation>Generar código nuevo</translation>
    </message>
    <message>
        <source>Replace Export Code?</source>
        <extracomment>Regenerate export code confirm title</extracomment>
        <translation>¿Reemplazar el código de exportación?</translation>
    </message>
    <message>
        <source>This replaces your export code with a new one. Any file you&apos;ve already exported with the current code can only be opened with that old code — write it down first if you still need it. This doesn&apos;t affect any data on this device.</source>
        <extracomment>Regenerate export code warning</extracomment>
        <translation type="vanished">Esto reemplaza su código de exportación por uno nuevo. Los archivos que ya exportó con el código actual solo podrán abrirse con ese código anterior; anótelo antes si todavía lo necesita. Esto no afecta ningún dato de este dispositivo.</translation>
    </message>
    <message>
        <source>Replace Code</source>
        <extracomment>Confirm regenerate export code</extracomment>
        <translation>Reemplazar código</translation>
    </message>
    <message>
        <source>Backup contents</source>
        <extracomment>Export scope picker label</extracomment>
        <translation>Contenido de la copia de seguridad</translation>
    </message>
    <message>
        <source>Customize backup</source>
        <extracomment>Custom export scope</extracomment>
        <translation>Personalizar la copia de seguridad</translation>
    </message>
    <message>
        <source>Leave out attachments, invoices, reports, or recording audio.</source>
        <extracomment>Custom backup description</extracomment>
        <translation>Deje fuera adjuntos, facturas, reportes o el audio de las grabaciones.</translation>
    </message>
    <message>
        <source>Full backup — recommended</source>
        <extracomment>Default full export scope</extracomment>
        <translation>Copia de seguridad completa — recomendada</translation>
    </message>
    <message>
        <source>Always included</source>
        <extracomment>Required backup section header</extracomment>
        <translation>Siempre incluido</translation>
    </message>
    <message>
        <source>Patients, Visits and Agenda, always included in every backup, %1</source>
        <extracomment>Required backup group accessibility label; %1 the count text</extracomment>
        <translation>Pacientes, consultas y agenda, incluidos siempre en cada copia de seguridad, %1</translation>
    </message>
    <message>
        <source>Patients, Visits &amp; Agenda</source>
        <extracomment>Required export content group</extracomment>
        <translation>Pacientes, consultas y agenda</translation>
    </message>
    <message>
        <source>Clinical records, notes and transcripts, timelines, reminders, your practice profile.</source>
        <extracomment>Required clinical backup contents</extracomment>
        <translation>Expedientes clínicos, notas y transcripciones, historiales clínicos, recordatorios y el perfil del consultorio.</translation>
    </message>
    <message>
        <source>Also include</source>
        <extracomment>Optional backup section header</extracomment>
        <translation>Incluir también</translation>
    </message>
    <message>
        <source>Include %1</source>
        <extracomment>Optional backup group accessibility label; %1 the group&apos;s title</extracomment>
        <translation>Incluir %1</translation>
    </message>
    <message>
        <source>This replaces your export code with a new one. Any file you&apos;ve already exported with the current code can only be opened with that old code — write it down first if you still need it. The code is also your practice&apos;s sync key: if this device syncs again later, it needs the practice&apos;s 12 words typed in Settings → Sync.</source>
        <extracomment>Regenerate export code warning</extracomment>
        <translation>Esto reemplaza su código de exportación por uno nuevo. Los archivos que ya exportó con el código actual solo podrán abrirse con ese código anterior; anótelo antes si todavía lo necesita. El código también es la clave de sincronización de su consultorio: si este dispositivo vuelve a sincronizar más adelante, necesitará que escriba las 12 palabras del consultorio en Configuración → Sincronización.</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>ArchiveImportFlow</name>
    <message>
        <source>Mivra archive (*.mivra)</source>
        <extracomment>File type of the archive in the open dialog</extracomment>
        <translation>Archivo de Mivra (*.mivra)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>File Not Supported</source>
        <extracomment>Alert title when a picked file isn&apos;t an encrypted archive</extracomment>
        <translation>Archivo no compatible</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Import Archive?</source>
        <extracomment>Alert title before importing an archive</extracomment>
        <translation>¿Importar el archivo?</translation>
    </message>
    <message>
        <source>This adds the archive&apos;s patients to your existing records as new entries — nothing is deleted or replaced. If you&apos;ve already imported this file before, you&apos;ll get duplicates.</source>
        <extracomment>Import confirmation message</extracomment>
        <translation>Esto agrega los pacientes del archivo a sus registros como entradas nuevas; no se borra ni se reemplaza nada. Si ya importó este archivo antes, tendrá duplicados.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Import</source>
        <extracomment>Confirm import button</extracomment>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Enter Export Code</source>
        <extracomment>Alert title prompting for the code an archive was encrypted with</extracomment>
        <translation>Introduzca el código de exportación</translation>
    </message>
    <message>
        <source>Enter the export code this archive was encrypted with.</source>
        <extracomment>Explanation shown before importing an encrypted archive</extracomment>
        <translation>Introduzca el código de exportación con el que se cifró este archivo.</translation>
    </message>
    <message>
        <source>12-word export code</source>
        <extracomment>Export code field placeholder</extracomment>
        <translation>Código de exportación de 12 palabras</translation>
    </message>
    <message>
        <source>Importing…</source>
        <extracomment>Import progress overlay title</extracomment>
        <translation type="vanished">Importando…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <extracomment>Import result: pick another file</extracomment>
        <translation type="vanished">Intentar de nuevo</translation>
    </message>
</context>
<context>
    <name>ArchiveImportResultSheet</name>
    <message>
        <source>Try Again</source>
        <extracomment>Retry a totally failed archive import</extracomment>
        <translation>Intentar de nuevo</translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Done button</extracomment>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>AttachmentBrowserFilterBar</name>
    <message>
        <source>Filter by name…</source>
        <extracomment>Attachment browser name filter placeholder</extracomment>
        <translation>Filtrar por nombre…</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <extracomment>Attachment browser: button that empties the name filter</extracomment>
        <translation>Borrar filtro</translation>
    </message>
    <message>
        <source>Sort by</source>
        <extracomment>Attachment browser sort picker label</extracomment>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Largest</source>
        <extracomment>Attachment browser sort option: largest first</extracomment>
        <translation>Más grandes</translation>
    </message>
    <message>
        <source>Most Recent</source>
        <extracomment>Attachment browser sort option: most recent first</extracomment>
        <translation>Más recientes</translation>
    </message>
</context>
<context>
    <name>AttachmentBrowserRow</name>
    <message>
        <source>Recording</source>
        <extracomment>Attachment browser row: internal recording type badge</extracomment>
        <translation>Grabación</translation>
    </message>
</context>
<context>
    <name>AttachmentBrowserView</name>
    <message>
        <source>Attachment Storage</source>
        <extracomment>Detail pane title: the attachment storage browser</extracomment>
        <translation>Almacenamiento de adjuntos</translation>
    </message>
    <message>
        <source>No Attachments</source>
        <extracomment>Attachment browser empty state title</extracomment>
        <translation>Sin adjuntos</translation>
    </message>
    <message>
        <source>Attachments added to visits will appear here.</source>
        <extracomment>Attachment browser empty state description</extracomment>
        <translation>Los adjuntos que agregue a las consultas aparecerán aquí.</translation>
    </message>
    <message>
        <source>No Results</source>
        <extracomment>Attachment browser no-results title</extracomment>
        <translation>Sin resultados</translation>
    </message>
    <message>
        <source>No attachments match your current filters.</source>
        <extracomment>Attachment browser no-results description</extracomment>
        <translation>Ningún adjunto coincide con los filtros actuales.</translation>
    </message>
</context>
<context>
    <name>AttachmentListView</name>
    <message>
        <source>Add Insurance Invoice</source>
        <extracomment>Add insurance invoice attachment button</extracomment>
        <translation>Agregar factura de seguro</translation>
    </message>
    <message>
        <source>Add</source>
        <extracomment>Add attachment button</extracomment>
        <translation>Agregar</translation>
    </message>
    <message>
        <source>Attachments</source>
        <extracomment>Accessibility name of a visit&apos;s file grid</extracomment>
        <translation>Adjuntos</translation>
    </message>
    <message>
        <source>Drop files here to attach</source>
        <extracomment>Attachment drop zone hint</extracomment>
        <translation>Suelte aquí los archivos para adjuntarlos</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Open attachment menu item</extracomment>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Delete Attachment</source>
        <extracomment>Delete attachment menu item</extracomment>
        <translation>Eliminar adjunto</translation>
    </message>
    <message>
        <source>Choose insurance invoices</source>
        <extracomment>File dialog title: choosing insurance invoices for the visit</extracomment>
        <translation>Elija las facturas de seguro</translation>
    </message>
    <message>
        <source>Choose files to attach</source>
        <extracomment>File dialog title: choosing files to attach to the visit</extracomment>
        <translation>Elija los archivos para adjuntar</translation>
    </message>
    <message>
        <source>Delete Attachment?</source>
        <extracomment>Delete attachment alert title</extracomment>
        <translation>¿Eliminar adjunto?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>AutomaticBackupsList</name>
    <message>
        <source>Automatic backups</source>
        <extracomment>Settings: automatic backups row title</extracomment>
        <translation type="vanished">Copias de seguridad automáticas</translation>
    </message>
    <message>
        <source>Mivra keeps an encrypted backup of each of the last two days on this computer.</source>
        <extracomment>Settings: automatic backups row subtitle</extracomment>
        <translation type="vanished">Mivra guarda en esta computadora una copia de seguridad cifrada de cada uno de los dos últimos días.</translation>
    </message>
    <message>
        <source>Download…</source>
        <extracomment>Settings: download automatic backup button</extracomment>
        <translation>Descargar…</translation>
    </message>
    <message>
        <source>Automatic backup</source>
        <extracomment>Settings: automatic backup row title</extracomment>
        <translation>Copia de seguridad automática</translation>
    </message>
    <message>
        <source>No backups yet — one is created automatically every day</source>
        <extracomment>Settings: no backups yet</extracomment>
        <translation>Aún no hay copias de seguridad; se crea una automáticamente cada día</translation>
    </message>
</context>
<context>
    <name>BrowseRecentVisitsDestination</name>
    <message>
        <source>Back</source>
        <extracomment>Leave the recent-visits browser</extracomment>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Browse recent visits</source>
        <extracomment>Title of the recent-visits browser of the review sheet</extracomment>
        <translation>Consultas recientes</translation>
    </message>
</context>
<context>
    <name>ClaimFormEditor</name>
    <message>
        <source>Insurer</source>
        <extracomment>Claim form section header
----------
Claim form insurer picker label</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>Patient</source>
        <extracomment>Claim form section header</extracomment>
        <translation>Paciente</translation>
    </message>
    <message>
        <source>First name(s)</source>
        <extracomment>Claim form field: the patient&apos;s first names</extracomment>
        <translation>Nombre(s)</translation>
    </message>
    <message>
        <source>Last name(s)</source>
        <extracomment>Claim form field: the patient&apos;s last names</extracomment>
        <translation>Apellido(s)</translation>
    </message>
    <message>
        <source>Name</source>
        <extracomment>Claim form field: the patient&apos;s full name</extracomment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Claim form field: the patient&apos;s identity card number</extracomment>
        <translation>Cédula</translation>
    </message>
    <message>
        <source>NSS</source>
        <extracomment>Claim form field: the patient&apos;s social security number</extracomment>
        <translation>NSS</translation>
    </message>
    <message>
        <source>Birthdate</source>
        <extracomment>Claim form field: the patient&apos;s birth date</extracomment>
        <translation>Fecha de nacimiento</translation>
    </message>
    <message>
        <source>Age</source>
        <extracomment>Claim form field: the patient&apos;s age in years</extracomment>
        <translation>Edad</translation>
    </message>
    <message>
        <source>Sex</source>
        <extracomment>Claim form field: the patient&apos;s sex</extracomment>
        <translation>Sexo</translation>
    </message>
    <message>
        <source>F</source>
        <extracomment>Claim form sex choice: female</extracomment>
        <translation>F</translation>
    </message>
    <message>
        <source>M</source>
        <extracomment>Claim form sex choice: male</extracomment>
        <translation>M</translation>
    </message>
    <message>
        <source>Member/carnet no.</source>
        <extracomment>Claim form field: the patient&apos;s member or carnet number with the insurer</extracomment>
        <translation>No. de afiliado/carnet</translation>
    </message>
    <message>
        <source>Patient contact</source>
        <extracomment>Claim form section header</extracomment>
        <translation>Contacto del paciente</translation>
    </message>
    <message>
        <source>Phone</source>
        <extracomment>Claim form field
----------
Claim form field: the clinic&apos;s phone</extracomment>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Mobile</source>
        <extracomment>Claim form field</extracomment>
        <translation>Celular</translation>
    </message>
    <message>
        <source>Email</source>
        <extracomment>Claim form field</extracomment>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Address</source>
        <extracomment>Claim form field</extracomment>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Neighborhood</source>
        <extracomment>Claim form field: the sector of the patient&apos;s address</extracomment>
        <translation>Sector</translation>
    </message>
    <message>
        <source>City</source>
        <extracomment>Claim form field</extracomment>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Claim form field: the date of service</extracomment>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Provider</source>
        <extracomment>Claim form section header</extracomment>
        <translation>Prestador</translation>
    </message>
    <message>
        <source>PSS / Clinic</source>
        <extracomment>Claim form field: the clinic or health provider&apos;s name</extracomment>
        <translation>PSS / Clínica</translation>
    </message>
    <message>
        <source>Doctor name</source>
        <extracomment>Claim form field</extracomment>
        <translation>Nombre del médico</translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Claim form field</extracomment>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>Doctor&apos;s ID number</source>
        <extracomment>Claim form field: the doctor&apos;s identity card number</extracomment>
        <translation>Cédula del médico</translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Claim form field: the tax registry number</extracomment>
        <translation>RNC</translation>
    </message>
    <message>
        <source>Clinic code</source>
        <extracomment>Claim form field: the clinic&apos;s code with the insurer</extracomment>
        <translation>Código del consultorio</translation>
    </message>
    <message>
        <source>NCF</source>
        <extracomment>Claim form field: the fiscal receipt number</extracomment>
        <translation>NCF</translation>
    </message>
    <message>
        <source>Procedures</source>
        <extracomment>Claim form section header</extracomment>
        <translation>Procedimientos</translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Claim form field: the single claimed amount</extracomment>
        <translation>Monto reclamado</translation>
    </message>
    <message>
        <source>Total</source>
        <extracomment>Claim form: the sum of the line items&apos; claimed amounts</extracomment>
        <translation>Total</translation>
    </message>
    <message>
        <source>Amounts</source>
        <extracomment>Claim form section header</extracomment>
        <translation>Montos</translation>
    </message>
    <message>
        <source>Not set</source>
        <extracomment>Claim form sex choice read by a screen reader: no sex chosen</extracomment>
        <translation>Sin indicar</translation>
    </message>
    <message>
        <source>Provider&apos;s phone</source>
        <extracomment>Claim form field as a screen reader says it: the clinic&apos;s phone, not the patient&apos;s</extracomment>
        <translation>Teléfono del prestador</translation>
    </message>
</context>
<context>
    <name>ClaimFormPreviewPane</name>
    <message>
        <source>Select an insurer to preview the form.</source>
        <extracomment>Claim form preview without an insurer</extracomment>
        <translation>Seleccione una aseguradora para ver el formulario.</translation>
    </message>
    <message>
        <source>No verified form for this insurer</source>
        <extracomment>Claim form preview: the insurer has no curated form</extracomment>
        <translation>No hay un formulario verificado para esta aseguradora</translation>
    </message>
    <message>
        <source>The app only generates the curated insurer forms. Re-add this insurer&apos;s template before generating.</source>
        <extracomment>Claim form preview: the insurer has no curated form</extracomment>
        <translation>La aplicación solo genera los formularios revisados de las aseguradoras. Vuelva a agregar la plantilla de esta aseguradora antes de generar.</translation>
    </message>
    <message>
        <source>The preview could not be drawn</source>
        <extracomment>Claim form preview: drawing the preview failed</extracomment>
        <translation>No se pudo mostrar la vista previa</translation>
    </message>
    <message>
        <source>The form&apos;s picture could not be read. Saving, printing and exporting will say whether the claim PDF can be made.</source>
        <extracomment>Claim form preview: drawing the preview failed</extracomment>
        <translation>No se pudo leer la imagen del formulario. Al guardar, imprimir o exportar se le indicará si se puede generar el PDF de la reclamación.</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <extracomment>Claim form preview: zoom out</extracomment>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <extracomment>Claim form preview: zoom in</extracomment>
        <translation>Acercar</translation>
    </message>
</context>
<context>
    <name>ClaimReportPage</name>
    <message>
        <source>Back</source>
        <extracomment>Return from report or invoice detail</extracomment>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <extracomment>Export claim report as PDF</extracomment>
        <translation>Exportar PDF…</translation>
    </message>
    <message>
        <source>Review…</source>
        <extracomment>Open authorization for one blocked invoice</extracomment>
        <translation>Revisar…</translation>
    </message>
    <message>
        <source>Claimed</source>
        <extracomment>Stat tile: claimed amount</extracomment>
        <translation>Reclamado</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Stat tile: paid amount</extracomment>
        <translation>Pagado</translation>
    </message>
    <message>
        <source>Difference</source>
        <extracomment>Stat tile: difference owed</extracomment>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Update payment status</source>
        <extracomment>Affordance hint on the reconciliation row</extracomment>
        <translation>Actualizar estado del pago</translation>
    </message>
    <message>
        <source>Provider</source>
        <extracomment>Provider section</extracomment>
        <translation>Prestador</translation>
    </message>
    <message>
        <source>PSS / Clinic</source>
        <extracomment>Field</extracomment>
        <translation>PSS / Clínica</translation>
    </message>
    <message>
        <source>Doctor name</source>
        <extracomment>Field</extracomment>
        <translation>Nombre del médico</translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Field</extracomment>
        <translation>Cédula</translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Field</extracomment>
        <translation>RNC</translation>
    </message>
    <message>
        <source>This claim</source>
        <extracomment>Per-report fields section</extracomment>
        <translation>Este reporte</translation>
    </message>
    <message>
        <source>Code (this insurer)</source>
        <extracomment>Field</extracomment>
        <translation>Código (esta aseguradora)</translation>
    </message>
    <message>
        <source>NCF</source>
        <extracomment>Field</extracomment>
        <translation>NCF</translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Expires</source>
        <extracomment>Field</extracomment>
        <translation>Vence</translation>
    </message>
    <message>
        <source>Report preview</source>
        <extracomment>Accessibility label of the claim report page preview</extracomment>
        <translation>Vista previa del reporte</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <extracomment>File type of the exported claim report in the save dialog</extracomment>
        <translation>Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>ClaimsQueuePage</name>
    <message>
        <source>Back</source>
        <extracomment>Return to Settlement Desk</extracomment>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Claims Queue</source>
        <extracomment>Claims Queue title</extracomment>
        <translation>Cola de reclamaciones</translation>
    </message>
    <message>
        <source>Connect account</source>
        <extracomment>Claims Queue paused extraction action</extracomment>
        <translation>Conectar cuenta</translation>
    </message>
    <message>
        <source>Resume reading</source>
        <extracomment>Claims Queue doctor pause toggle</extracomment>
        <translation>Reanudar lectura</translation>
    </message>
    <message>
        <source>Pause reading</source>
        <translation>Pausar lectura</translation>
    </message>
    <message>
        <source>Continue reading queued invoices.</source>
        <extracomment>Claims Queue resume-reading tooltip</extracomment>
        <translation>Seguir leyendo las facturas en cola.</translation>
    </message>
    <message>
        <source>Stop reading new invoices after the current one.</source>
        <extracomment>Claims Queue pause-reading tooltip</extracomment>
        <translation>Dejar de leer facturas nuevas después de la actual.</translation>
    </message>
    <message>
        <source>All caught up</source>
        <extracomment>Claims Queue empty state</extracomment>
        <translation>Todo al día</translation>
    </message>
</context>
<context>
    <name>ConnectAccountSheet</name>
    <message>
        <source>Connect an account</source>
        <extracomment>In-context invoice account sheet title</extracomment>
        <translation>Conectar una cuenta</translation>
    </message>
    <message>
        <source>Photographed invoices are read using an AI account you already have — your Claude or ChatGPT plan. Only the invoice photo and the fields read from it leave this computer; visits, notes, and recordings never do.</source>
        <translation>Las facturas fotografiadas se leen con una cuenta de IA que usted ya tiene: su plan de Claude o ChatGPT. Solo la foto de la factura y los campos leídos de ella salen de esta computadora; las consultas, notas y grabaciones nunca.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>CreatingView</name>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation>Nueva consulta</translation>
    </message>
    <message>
        <source>Cancel creating patient</source>
        <extracomment>Cancel button accessibility label</extracomment>
        <translation>Cancelar la creación del paciente</translation>
    </message>
    <message>
        <source>Search for a patient, or type a new name to create one.</source>
        <extracomment>Subtitle above the patient search box when creating a visit</extracomment>
        <translation>Busque un paciente o escriba un nombre nuevo para crearlo.</translation>
    </message>
    <message>
        <source>Type patient name…</source>
        <extracomment>Patient name input placeholder</extracomment>
        <translation>Escriba el nombre del paciente…</translation>
    </message>
    <message>
        <source>Patient name</source>
        <extracomment>Patient name field accessibility label</extracomment>
        <translation>Nombre del paciente</translation>
    </message>
    <message>
        <source>Use ↑↓ to select, Enter to confirm</source>
        <extracomment>Keyboard navigation hint</extracomment>
        <translation>Use ↑↓ para elegir y Enter para confirmar</translation>
    </message>
    <message>
        <source>Start typing your notes…</source>
        <extracomment>Rich text editor placeholder</extracomment>
        <translation>Empiece a escribir sus notas…</translation>
    </message>
    <message>
        <source>Visit notes</source>
        <extracomment>Visit notes field accessibility label</extracomment>
        <translation>Notas de la consulta</translation>
    </message>
    <message>
        <source>Visit date</source>
        <extracomment>Screen reader: which date the new visit&apos;s date button shows</extracomment>
        <translation>Fecha de la consulta</translation>
    </message>
</context>
<context>
    <name>CustomTimelineDetailView</name>
    <message>
        <source>Start</source>
        <extracomment>Start date stat label</extracomment>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>End</source>
        <extracomment>End date stat label</extracomment>
        <translation>Fin</translation>
    </message>
    <message>
        <source>No additional information for this tracking.</source>
        <extracomment>No custom-mode data placeholder</extracomment>
        <translation>No hay más información de este seguimiento.</translation>
    </message>
    <message>
        <source>Milestones</source>
        <extracomment>Milestones section label</extracomment>
        <translation>Hitos</translation>
    </message>
    <message>
        <source>Recurring control</source>
        <extracomment>Recurrence section label</extracomment>
        <translation>Control recurrente</translation>
    </message>
    <message>
        <source>Generated controls</source>
        <extracomment>Generated occurrences label</extracomment>
        <translation>Controles generados</translation>
    </message>
</context>
<context>
    <name>CustomTimelineTab</name>
    <message>
        <source>Tracking name</source>
        <extracomment>Custom timeline name field label</extracomment>
        <translation>Nombre del seguimiento</translation>
    </message>
    <message>
        <source>E.g. Postpartum tracking</source>
        <extracomment>Custom timeline name field placeholder</extracomment>
        <translation>Ej.: Seguimiento posparto</translation>
    </message>
    <message>
        <source>Start from a template</source>
        <extracomment>Start-from-template picker button</extracomment>
        <translation>Empezar desde una plantilla</translation>
    </message>
    <message>
        <source>Start date</source>
        <extracomment>Custom timeline start date label</extracomment>
        <translation>Fecha de inicio</translation>
    </message>
    <message>
        <source>End date</source>
        <extracomment>Custom timeline end date label</extracomment>
        <translation>Fecha de fin</translation>
    </message>
    <message>
        <source>optional</source>
        <extracomment>Optional field marker</extracomment>
        <translation>opcional</translation>
    </message>
    <message>
        <source>Remove end date</source>
        <extracomment>Clear optional timeline end date</extracomment>
        <translation>Quitar la fecha de fin</translation>
    </message>
    <message>
        <source>Add end date</source>
        <extracomment>Add end date button</extracomment>
        <translation>Agregar fecha de fin</translation>
    </message>
    <message>
        <source>Defined milestones</source>
        <extracomment>Custom timeline mode: defined milestones</extracomment>
        <translation>Hitos definidos</translation>
    </message>
    <message>
        <source>Recurring control</source>
        <extracomment>Custom timeline mode: recurring control</extracomment>
        <translation>Control recurrente</translation>
    </message>
    <message>
        <source>Milestones · %1</source>
        <extracomment>Milestones count section label</extracomment>
        <translation>Hitos · %1</translation>
    </message>
    <message>
        <source>Each on its own date</source>
        <extracomment>Milestones section hint</extracomment>
        <translation>Cada uno en su fecha</translation>
    </message>
    <message>
        <source>Add milestone</source>
        <extracomment>Add milestone button</extracomment>
        <translation>Agregar hito</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <extracomment>Recurrence interval prefix
----------
Recurrence interval field, read by screen readers</extracomment>
        <translation>Repetir cada</translation>
    </message>
    <message>
        <source>until the end date</source>
        <extracomment>Recurrence interval suffix</extracomment>
        <translation>hasta la fecha de fin</translation>
    </message>
    <message>
        <source>Control title (e.g. Blood pressure check)</source>
        <extracomment>Recurrence title field placeholder</extracomment>
        <translation>Título del control (ej.: toma de presión arterial)</translation>
    </message>
    <message>
        <source>Description — what to check at each control (optional)</source>
        <extracomment>Recurrence description field placeholder</extracomment>
        <translation>Descripción — qué revisar en cada control (opcional)</translation>
    </message>
    <message>
        <source>Add an end date above to generate the controls. Without it the tracking would be indefinite.</source>
        <extracomment>Recurrence missing end date explanation</extracomment>
        <translation>Agregue una fecha de fin arriba para generar los controles. Sin ella, el seguimiento sería indefinido.</translation>
    </message>
    <message>
        <source>Save as template</source>
        <extracomment>Save as template toggle title</extracomment>
        <translation>Guardar como plantilla</translation>
    </message>
    <message>
        <source>Reusable with any patient, with this configuration already loaded.</source>
        <extracomment>Save as template toggle description</extracomment>
        <translation>Reutilizable con cualquier paciente, con esta configuración ya cargada.</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Saved as</source>
        <translation>Guardado como</translation>
    </message>
</context>
<context>
    <name>DetailFooter</name>
    <message>
        <source>Reopen</source>
        <extracomment>Reopen timeline button</extracomment>
        <translation>Reabrir</translation>
    </message>
</context>
<context>
    <name>DetailPane</name>
    <message>
        <source>Home</source>
        <extracomment>Detail pane title: the home feed</extracomment>
        <translation type="vanished">Inicio</translation>
    </message>
    <message>
        <source>Patients</source>
        <extracomment>Detail pane title: the patient directory</extracomment>
        <translation type="vanished">Pacientes</translation>
    </message>
    <message>
        <source>Agenda</source>
        <extracomment>Detail pane title: the agenda of follow-ups</extracomment>
        <translation type="vanished">Agenda</translation>
    </message>
    <message>
        <source>Attachment Storage</source>
        <extracomment>Detail pane title: the attachment storage browser</extracomment>
        <translation type="vanished">Almacenamiento de adjuntos</translation>
    </message>
    <message>
        <source>Insurance</source>
        <extracomment>Detail pane title: the insurance hub</extracomment>
        <translation type="vanished">Seguros</translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Detail pane title: the settings page</extracomment>
        <translation type="vanished">Configuración</translation>
    </message>
    <message>
        <source>Visit</source>
        <extracomment>Detail pane title: the visit editor</extracomment>
        <translation type="vanished">Consulta</translation>
    </message>
    <message>
        <source>New patient</source>
        <extracomment>Detail pane title: the patient detail pane while a new patient is being created</extracomment>
        <translation type="vanished">Nuevo paciente</translation>
    </message>
</context>
<context>
    <name>EditableDate</name>
    <message>
        <source>%1: %2</source>
        <extracomment>Screen reader name of an editable date: which date it is (%1) and the date shown (%2)</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Press to change the date and time</source>
        <extracomment>Screen reader description of an editable date and time: what pressing it does</extracomment>
        <translation>Presione para cambiar la fecha y la hora</translation>
    </message>
    <message>
        <source>Press to change the date</source>
        <extracomment>Screen reader description of an editable date: what pressing it does</extracomment>
        <translation>Presione para cambiar la fecha</translation>
    </message>
</context>
<context>
    <name>EpisodeCard</name>
    <message>
        <source>ACTIVE</source>
        <extracomment>Active status badge</extracomment>
        <translation>ACTIVO</translation>
    </message>
</context>
<context>
    <name>ErrorAlert</name>
    <message>
        <source>Error</source>
        <extracomment>Error alert title</extracomment>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss an error alert</extracomment>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ErrorDialog</name>
    <message>
        <source>Error</source>
        <extracomment>Error alert title</extracomment>
        <translation type="vanished">Error</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss an error alert</extracomment>
        <translation type="vanished">Aceptar</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>File name</source>
        <extracomment>Qt&apos;s file picker: the label of the name typed for a file to save</extracomment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Filter</source>
        <extracomment>Qt&apos;s file picker: the label of the file types shown</extracomment>
        <translation>Filtro</translation>
    </message>
</context>
<context>
    <name>FileTranscriptionError</name>
    <message>
        <source>The selected language is not supported for on-device transcription</source>
        <extracomment>File transcription error</extracomment>
        <translation>El idioma seleccionado no es compatible con la transcripción en el dispositivo</translation>
    </message>
    <message>
        <source>No transcription model is installed</source>
        <extracomment>File transcription error</extracomment>
        <translation>No hay ningún modelo de transcripción instalado</translation>
    </message>
    <message>
        <source>The recording&apos;s audio could not be read</source>
        <extracomment>File transcription error</extracomment>
        <translation>No se pudo leer el audio de la grabación</translation>
    </message>
    <message>
        <source>The transcription could not be completed</source>
        <extracomment>File transcription error</extracomment>
        <translation>No se pudo completar la transcripción</translation>
    </message>
    <message>
        <source>The transcription was cancelled</source>
        <extracomment>File transcription error</extracomment>
        <translation>La transcripción se canceló</translation>
    </message>
</context>
<context>
    <name>FollowUps</name>
    <message>
        <source>The end date is before the start date. Choose a later end date or remove it.</source>
        <extracomment>Custom timeline form: the end date lies before the start date</extracomment>
        <translation>La fecha de fin es anterior a la de inicio. Elija una fecha de fin posterior o quítela.</translation>
    </message>
    <message>
        <source>The interval must be at least 1.</source>
        <extracomment>Custom timeline form: the recurring interval is 0 or less</extracomment>
        <translation>El intervalo debe ser de al menos 1.</translation>
    </message>
    <message>
        <source>Missing end date</source>
        <extracomment>Recurrence preview: missing end date</extracomment>
        <translation>Falta la fecha de fin</translation>
    </message>
    <message>
        <source>No controls in range</source>
        <extracomment>Recurrence preview: no occurrences in range</extracomment>
        <translation>No hay controles en el rango</translation>
    </message>
    <message numerus="yes">
        <source>Generates %n control(s)</source>
        <extracomment>Recurrence preview: N occurrences</extracomment>
        <translation>
            <numerusform>Genera %n control</numerusform>
            <numerusform>Genera %n controles</numerusform>
        </translation>
    </message>
    <message>
        <source>Open-ended</source>
        <extracomment>Open-ended duration</extracomment>
        <translation>Sin fecha de fin</translation>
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
            <numerusform>%n sem</numerusform>
            <numerusform>%n sem</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>+%n more</source>
        <extracomment>Occurrence overflow chip</extracomment>
        <translation>
            <numerusform>+%n más</numerusform>
            <numerusform>+%n más</numerusform>
        </translation>
    </message>
    <message>
        <source>days</source>
        <extracomment>Date unit: days</extracomment>
        <translation>días</translation>
    </message>
    <message>
        <source>weeks</source>
        <extracomment>Date unit: weeks</extracomment>
        <translation>semanas</translation>
    </message>
    <message>
        <source>months</source>
        <extracomment>Date unit: months</extracomment>
        <translation>meses</translation>
    </message>
    <message>
        <source>Day %1</source>
        <extracomment>Milestone day-offset spine label</extracomment>
        <translation>Día %1</translation>
    </message>
    <message>
        <source>Wk %1</source>
        <extracomment>Milestone week-offset spine label</extracomment>
        <translation>Sem %1</translation>
    </message>
    <message>
        <source>Mo %1</source>
        <extracomment>Milestone month-offset spine label</extracomment>
        <translation>Mes %1</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>Milestones</source>
        <translation>Hitos</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Plantilla</translation>
    </message>
    <message>
        <source>This patient</source>
        <translation>Este paciente</translation>
    </message>
    <message>
        <source>Next · %1</source>
        <extracomment>Next date for an active episode</extracomment>
        <translation>Próximo · %1</translation>
    </message>
    <message>
        <source>Mark complete</source>
        <extracomment>Mark timeline complete</extracomment>
        <translation>Marcar como completado</translation>
    </message>
    <message>
        <source>This permanently deletes the tracking AND the prenatal dating form with the dates you entered (last period, ultrasound, or transfer). This action cannot be undone.</source>
        <extracomment>Delete pregnancy tracking confirmation message</extracomment>
        <translation>Esto elimina para siempre el seguimiento Y el formulario de datación prenatal con las fechas que usted ingresó (última menstruación, sonografía o transferencia). Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>This permanently deletes the reminder. This action cannot be undone.</source>
        <extracomment>Delete reminder confirmation message</extracomment>
        <translation>Esto elimina para siempre el recordatorio. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>This permanently deletes the tracking and its milestones. This action cannot be undone.</source>
        <extracomment>Delete custom tracking confirmation message</extracomment>
        <translation>Esto elimina para siempre el seguimiento y sus hitos. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>You&apos;ll be notified automatically.</source>
        <extracomment>Reminder footer hint</extracomment>
        <translation>Se le notificará automáticamente.</translation>
    </message>
    <message>
        <source>The plan follows the dating method.</source>
        <extracomment>Pregnancy footer hint</extracomment>
        <translation>El plan sigue el método de datación.</translation>
    </message>
    <message>
        <source>Will be saved as a reusable template.</source>
        <extracomment>Custom footer hint, saving as template</extracomment>
        <translation>Se guardará como plantilla reutilizable.</translation>
    </message>
    <message>
        <source>For this patient only.</source>
        <translation>Solo para este paciente.</translation>
    </message>
    <message>
        <source>Create</source>
        <extracomment>Create reminder button</extracomment>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Save and start</source>
        <extracomment>Save template and start tracking button</extracomment>
        <translation>Guardar y empezar</translation>
    </message>
    <message>
        <source>Start tracking</source>
        <extracomment>Start tracking button</extracomment>
        <translation>Empezar seguimiento</translation>
    </message>
    <message>
        <source>Track only %1</source>
        <extracomment>Track only the currently selected dating method</extracomment>
        <translation>Seguir solo: %1</translation>
    </message>
    <message numerus="yes">
        <source>Track the %n methods separately</source>
        <extracomment>Track all completed dating methods as separate timelines</extracomment>
        <translation>
            <numerusform>Seguir el %n método por separado</numerusform>
            <numerusform>Seguir los %n métodos por separado</numerusform>
        </translation>
    </message>
    <message>
        <source>The follow-up could not be saved: %1</source>
        <extracomment>New follow-up sheet: the follow-up could not be stored; the reason follows</extracomment>
        <translation>No se pudo guardar el seguimiento: %1</translation>
    </message>
    <message>
        <source>Last menstrual period date</source>
        <extracomment>LMP date field label</extracomment>
        <translation>Fecha de última menstruación (FUM)</translation>
    </message>
    <message>
        <source>Sonogram date</source>
        <extracomment>Ultrasound date field label</extracomment>
        <translation>Fecha de la sonografía</translation>
    </message>
    <message>
        <source>Weeks at sonogram</source>
        <extracomment>Ultrasound GA weeks field label</extracomment>
        <translation>Semanas en la sonografía</translation>
    </message>
    <message>
        <source>Days at sonogram</source>
        <extracomment>Ultrasound GA days field label</extracomment>
        <translation>Días en la sonografía</translation>
    </message>
    <message>
        <source>Transfer date</source>
        <extracomment>IVF transfer date field label</extracomment>
        <translation>Fecha de transferencia</translation>
    </message>
    <message>
        <source>Embryo type</source>
        <extracomment>IVF embryo type field label</extracomment>
        <translation>Tipo de embrión</translation>
    </message>
    <message>
        <source>Day 5 blastocyst</source>
        <extracomment>IVF embryo type option</extracomment>
        <translation>Blastocisto de día 5</translation>
    </message>
    <message>
        <source>Day 3 embryo</source>
        <extracomment>IVF embryo type option</extracomment>
        <translation>Embrión de día 3</translation>
    </message>
    <message>
        <source>Estimated due date</source>
        <extracomment>Known EDD date field label</extracomment>
        <translation>Fecha probable de parto (FPP)</translation>
    </message>
    <message>
        <source>Last period</source>
        <extracomment>Pregnancy dating method: last menstrual period</extracomment>
        <translation>Última menstruación</translation>
    </message>
    <message>
        <source>Sonogram</source>
        <extracomment>Pregnancy dating method: ultrasound</extracomment>
        <translation>Sonografía</translation>
    </message>
    <message>
        <source>IVF</source>
        <extracomment>Pregnancy dating method: IVF</extracomment>
        <translation>FIV</translation>
    </message>
    <message>
        <source>Known EDD</source>
        <extracomment>Pregnancy dating method: known due date</extracomment>
        <translation>FPP conocida</translation>
    </message>
    <message>
        <source>Naegele&apos;s rule: EDD = LMP + 280 days.</source>
        <extracomment>LMP dating method hint</extracomment>
        <translation>Regla de Naegele: FPP = FUM + 280 días.</translation>
    </message>
    <message>
        <source>The gestational age measured on the sonogram sets day 0.</source>
        <extracomment>Ultrasound dating method hint</extracomment>
        <translation>La edad gestacional medida en la sonografía fija el día 0.</translation>
    </message>
    <message>
        <source>Day 5 subtracts 19 days; day 3 subtracts 17 days from the transfer date.</source>
        <extracomment>IVF dating method hint</extracomment>
        <translation>El día 5 resta 19 días y el día 3 resta 17 días a la fecha de transferencia.</translation>
    </message>
    <message>
        <source>The EDD is entered directly; the rest is calculated backward.</source>
        <extracomment>Known EDD dating method hint</extracomment>
        <translation>La FPP se ingresa directamente; el resto se calcula hacia atrás.</translation>
    </message>
    <message>
        <source>This date is in the future. Check the date entered.</source>
        <extracomment>Pregnancy dating form: a last period, sonogram or transfer date after today</extracomment>
        <translation>Esta fecha está en el futuro. Revise la fecha ingresada.</translation>
    </message>
    <message>
        <source>Next week</source>
        <extracomment>Reminder date shortcut</extracomment>
        <translation>Próxima semana</translation>
    </message>
    <message>
        <source>Next month</source>
        <extracomment>Reminder date shortcut</extracomment>
        <translation>Mes siguiente</translation>
    </message>
    <message>
        <source>6 months</source>
        <extracomment>Reminder date shortcut</extracomment>
        <translation>6 meses</translation>
    </message>
    <message>
        <source>Other date</source>
        <extracomment>Reminder date shortcut: custom</extracomment>
        <translation>Otra fecha</translation>
    </message>
    <message>
        <source>Control</source>
        <extracomment>Reminder quick category
----------
Untitled recurrence fallback</extracomment>
        <translation>Control</translation>
    </message>
    <message>
        <source>Results</source>
        <extracomment>Reminder quick category</extracomment>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>Reminder quick category</extracomment>
        <translation>Llamada</translation>
    </message>
    <message>
        <source>Recurring control</source>
        <translation>Control recurrente</translation>
    </message>
    <message numerus="yes">
        <source>%n milestone(s)</source>
        <translation>
            <numerusform>%n hito</numerusform>
            <numerusform>%n hitos</numerusform>
        </translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>Reminder detail title</extracomment>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Tracking (default name)</source>
        <extracomment>Default custom timeline name</extracomment>
        <translation>Seguimiento</translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>Pregnancy fallback title</extracomment>
        <translation>Embarazo</translation>
    </message>
    <message>
        <source>Delete this reminder?</source>
        <extracomment>Delete reminder confirmation title</extracomment>
        <translation>¿Eliminar este recordatorio?</translation>
    </message>
    <message>
        <source>Delete this?</source>
        <extracomment>Delete timeline confirmation title</extracomment>
        <translation>¿Eliminar esto?</translation>
    </message>
    <message>
        <source>This permanently deletes the pregnancy tracking. This action cannot be undone.</source>
        <extracomment>Delete pregnancy timeline confirmation message</extracomment>
        <translation>Esto elimina para siempre el seguimiento del embarazo. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Weeks %1–%2</source>
        <extracomment>Milestone week range</extracomment>
        <translation>Semanas %1–%2</translation>
    </message>
    <message>
        <source>Milestone</source>
        <extracomment>Untitled milestone fallback</extracomment>
        <translation>Hito</translation>
    </message>
    <message>
        <source>Every %1 %2</source>
        <extracomment>Recurrence interval summary</extracomment>
        <translation>Cada %1 %2</translation>
    </message>
    <message>
        <source>The reminder could not be saved: %1</source>
        <extracomment>Reminder detail: the edits could not be stored; they stay on screen</extracomment>
        <translation>No se pudo guardar el recordatorio: %1</translation>
    </message>
    <message>
        <source>Active · %1</source>
        <extracomment>Active episodes section header</extracomment>
        <translation>Activos · %1</translation>
    </message>
    <message>
        <source>The reminder could not be saved: it was deleted in another window or on another computer.</source>
        <extracomment>Reminder detail: the reminder was deleted elsewhere while its sheet was open</extracomment>
        <translation>No se pudo guardar el recordatorio: se eliminó en otra ventana o en otra computadora.</translation>
    </message>
</context>
<context>
    <name>FollowUpsRailCard</name>
    <message>
        <source>Follow-ups</source>
        <extracomment>Rail card title: active follow-up tracking</extracomment>
        <translation>Seguimientos</translation>
    </message>
    <message>
        <source>No active follow-ups.</source>
        <extracomment>Empty follow-ups rail card</extracomment>
        <translation>No hay seguimientos activos.</translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>History link in rail card</extracomment>
        <translation>Historial</translation>
    </message>
</context>
<context>
    <name>GenerateClaimView</name>
    <message>
        <source>Claim form</source>
        <extracomment>Claim form screen title</extracomment>
        <translation>Formulario de reclamación</translation>
    </message>
    <message>
        <source>Saving…</source>
        <extracomment>Claim form toolbar: the claim is being drawn and saved</extracomment>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Claim form toolbar: the claim is saved</extracomment>
        <translation>Guardada</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Claim form toolbar: close without saving</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Print…</source>
        <extracomment>Claim form toolbar: print the claim (saves it first)</extracomment>
        <translation>Imprimir…</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <extracomment>Claim form toolbar: export the claim as a PDF file (saves it first)</extracomment>
        <translation>Exportar PDF…</translation>
    </message>
    <message>
        <source>Save claim</source>
        <extracomment>Claim form toolbar: save the claim</extracomment>
        <translation>Guardar reclamación</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <extracomment>File type of the claim form in the export dialog</extracomment>
        <translation>Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Make these the default for future claims?</source>
        <extracomment>Claim form: after saving, whether the changed values become the defaults</extracomment>
        <translation>¿Usar estos datos por defecto en futuras reclamaciones?</translation>
    </message>
    <message>
        <source>Just this claim</source>
        <extracomment>Claim form defaults prompt: keep the changes for this claim only</extracomment>
        <translation>Solo esta reclamación</translation>
    </message>
    <message>
        <source>Save as default</source>
        <extracomment>Claim form defaults prompt: write the changes to the patient and the profile</extracomment>
        <translation>Guardar por defecto</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save dialog: the button that saves the file</extracomment>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>HistoryRow</name>
    <message>
        <source>Stopped early</source>
        <extracomment>Badge for a timeline stopped before its expected end date</extracomment>
        <translation>Terminado antes</translation>
    </message>
    <message>
        <source>Actions</source>
        <extracomment>Follow-up actions menu button, read by screen readers</extracomment>
        <translation>Acciones</translation>
    </message>
    <message>
        <source>Reopen</source>
        <extracomment>Reopen timeline menu item</extracomment>
        <translation>Reabrir</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Home</source>
        <extracomment>Visit Home toolbar title</extracomment>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation>Nueva consulta</translation>
    </message>
    <message>
        <source>Create a new visit</source>
        <extracomment>New visit button help text</extracomment>
        <translation>Crear una consulta nueva</translation>
    </message>
    <message>
        <source>Good morning</source>
        <extracomment>Home greeting before noon</extracomment>
        <translation>Buenos días</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <extracomment>Home greeting during the afternoon</extracomment>
        <translation>Buenas tardes</translation>
    </message>
    <message>
        <source>Good evening</source>
        <extracomment>Home greeting in the evening</extracomment>
        <translation>Buenas noches</translation>
    </message>
</context>
<context>
    <name>IdentityTab</name>
    <message>
        <source>Used to pre-fill claims and documents. Synced across your devices.</source>
        <extracomment>Provider profile help</extracomment>
        <translation>Se usa para completar reclamaciones y documentos. Se sincroniza entre sus dispositivos.</translation>
    </message>
    <message>
        <source>Configure…</source>
        <extracomment>Launch the onboarding flow</extracomment>
        <translation>Configurar…</translation>
    </message>
    <message>
        <source>Doctor</source>
        <extracomment>Settings section: doctor identity</extracomment>
        <translation>Médico</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>Honorific field label</extracomment>
        <translation>Título</translation>
    </message>
    <message>
        <source>First name</source>
        <extracomment>Field</extracomment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Last name</source>
        <extracomment>Field</extracomment>
        <translation>Apellidos</translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Field</extracomment>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Field</extracomment>
        <translation>Cédula</translation>
    </message>
    <message>
        <source>Practice (PSS)</source>
        <extracomment>Settings section: practice identity</extracomment>
        <translation>Consultorio (PSS)</translation>
    </message>
    <message>
        <source>Name / PSS</source>
        <extracomment>Field</extracomment>
        <translation>Nombre / PSS</translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Field</extracomment>
        <translation>RNC</translation>
    </message>
</context>
<context>
    <name>ImageData</name>
    <message>
        <source>Mivra could not open this file.</source>
        <extracomment>A picture file the doctor chose cannot be opened</extracomment>
        <translation>Mivra no pudo abrir este archivo.</translation>
    </message>
    <message>
        <source>This picture is larger than 20 MB. Choose a smaller one.</source>
        <extracomment>A picture file the doctor chose is over the size limit</extracomment>
        <translation>Esta imagen pesa más de 20 MB. Elija una más pequeña.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <extracomment>A picture file the doctor chose is empty</extracomment>
        <translation>Este archivo está vacío.</translation>
    </message>
</context>
<context>
    <name>ImportProgressOverlay</name>
    <message>
        <source>Decompressing archive…</source>
        <extracomment>Import phase: decompressing</extracomment>
        <translation>Descomprimiendo el archivo…</translation>
    </message>
    <message>
        <source>Verifying integrity…</source>
        <extracomment>Import phase: verifying</extracomment>
        <translation>Verificando la integridad…</translation>
    </message>
    <message>
        <source>Importing patients…</source>
        <extracomment>Import phase: importing</extracomment>
        <translation>Importando pacientes…</translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Import phase: done</extracomment>
        <translation>Listo</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n patient(s)</source>
        <extracomment>Import progress patient count: %1 patients imported of %n</extracomment>
        <translation>
            <numerusform>%1 de %n paciente</numerusform>
            <numerusform>%1 de %n pacientes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InsuranceClaimsRailCard</name>
    <message>
        <source>Insurance Claims</source>
        <extracomment>Rail card title: patient&apos;s finished claims</extracomment>
        <translation>Reclamaciones de seguro</translation>
    </message>
</context>
<context>
    <name>InsuranceTab</name>
    <message>
        <source>You haven&apos;t added any insurers yet — search below to add the ones you accept.</source>
        <extracomment>Empty accepted insurers state</extracomment>
        <translation>Aún no ha agregado aseguradoras; búsquelas abajo para agregar las que acepta.</translation>
    </message>
    <message>
        <source>Doctor&apos;s code</source>
        <extracomment>Per-insurer doctor code field</extracomment>
        <translation>Código del médico</translation>
    </message>
    <message>
        <source>Disable</source>
        <extracomment>Stop accepting this insurer</extracomment>
        <translation>Desactivar</translation>
    </message>
    <message>
        <source>Stop showing this insurer as accepted. Its saved código isn&apos;t lost — re-add it later via search to pick up where you left off.</source>
        <extracomment>Disable insurer tooltip</extracomment>
        <translation>Deja de mostrar esta aseguradora como aceptada. Su código guardado no se pierde: vuelva a agregarla con la búsqueda para seguir donde lo dejó.</translation>
    </message>
    <message>
        <source>Search insurers to add…</source>
        <extracomment>Insurer search field</extracomment>
        <translation>Buscar aseguradoras para agregar…</translation>
    </message>
    <message>
        <source>Add all insurers</source>
        <extracomment>Accept every catalog insurer in one action</extracomment>
        <translation>Agregar todas las aseguradoras</translation>
    </message>
    <message>
        <source>All insurers are already added to your profile.</source>
        <extracomment>Shown instead of the search field once every catalog insurer has been accepted</extracomment>
        <translation>Todas las aseguradoras ya están agregadas a su perfil.</translation>
    </message>
    <message>
        <source>No insurers match “%1”.</source>
        <extracomment>No insurer names matched the typed search query; %1 is the search text</extracomment>
        <translation>Ninguna aseguradora coincide con “%1”.</translation>
    </message>
    <message>
        <source>Your visit prices</source>
        <extracomment>Pricing section</extracomment>
        <translation>Sus precios por consulta</translation>
    </message>
</context>
<context>
    <name>InsuranceView</name>
    <message>
        <source>Add Claims</source>
        <extracomment>File dialog title: choosing invoice photos or PDFs to add as claims</extracomment>
        <translation>Agregar reclamaciones</translation>
    </message>
    <message>
        <source>Invoice photos and PDFs (*.jpg *.jpeg *.png *.heic *.heif *.tif *.tiff *.pdf)</source>
        <extracomment>File dialog filter: invoice photos and PDF files</extracomment>
        <translation>Fotos de facturas y PDF (*.jpg *.jpeg *.png *.heic *.heif *.tif *.tiff *.pdf)</translation>
    </message>
    <message>
        <source>Drop to add claims</source>
        <extracomment>Insurance drop-target overlay label</extracomment>
        <translation>Suelte aquí para agregar reclamaciones</translation>
    </message>
    <message>
        <source>Insurance</source>
        <extracomment>Insurance destination toolbar title</extracomment>
        <translation>Seguros</translation>
    </message>
    <message>
        <source>Add Claims…</source>
        <extracomment>Primary action: import claim photos via the file picker</extracomment>
        <translation>Agregar reclamaciones…</translation>
    </message>
</context>
<context>
    <name>InsurerPicker</name>
    <message>
        <source>No insurer</source>
        <extracomment>No insurer selected</extracomment>
        <translation>Sin aseguradora</translation>
    </message>
    <message>
        <source>Add insurer…</source>
        <extracomment>Add an insurer not in the list, opens Settings</extracomment>
        <translation>Agregar aseguradora…</translation>
    </message>
</context>
<context>
    <name>InvoiceAccountCard</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Connect…</source>
        <translation>Conectar…</translation>
    </message>
    <message>
        <source>Upgrade…</source>
        <translation>Actualizar…</translation>
    </message>
    <message>
        <source>Sign in again…</source>
        <translation>Iniciar sesión de nuevo…</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
</context>
<context>
    <name>InvoiceAccountCards</name>
    <message>
        <source>Your Anthropic account</source>
        <extracomment>Claude account card subtitle</extracomment>
        <translation>Su cuenta de Anthropic</translation>
    </message>
    <message>
        <source>Your OpenAI account</source>
        <extracomment>ChatGPT account card subtitle</extracomment>
        <translation>Su cuenta de OpenAI</translation>
    </message>
    <message>
        <source>Mivra uses whichever account is connected. If both are, it uses the one with available usage.</source>
        <translation>Mivra usa la cuenta que esté conectada. Si ambas lo están, usa la que tenga uso disponible.</translation>
    </message>
    <message>
        <source>What&apos;s shared with your account…</source>
        <translation>Qué se comparte con su cuenta…</translation>
    </message>
    <message>
        <source>Upgrade Codex?</source>
        <translation>¿Actualizar Codex?</translation>
    </message>
    <message>
        <source>Your existing Codex command will be left untouched. Mivra will install its verified pinned version separately.</source>
        <translation>Su comando de Codex actual no se modificará. Mivra instalará aparte su versión fija y verificada.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Actualizar</translation>
    </message>
</context>
<context>
    <name>InvoiceAccountConsentSheet</name>
    <message>
        <source>Only for reading Claims invoices — nothing else changes.</source>
        <translation>Solo para leer facturas de reclamaciones; nada más cambia.</translation>
    </message>
    <message>
        <source>What leaves this computer</source>
        <extracomment>Invoice account disclosure heading</extracomment>
        <translation>Qué sale de esta computadora</translation>
    </message>
    <message>
        <source>The invoice photo being read, and the fields read from it — insurer, patient name, ID number, date, and amount. It goes to your own account, one invoice at a time.</source>
        <extracomment>Invoice account disclosure detail</extracomment>
        <translation>La foto de la factura que se lee y los campos leídos de ella: aseguradora, nombre del paciente, número de cédula, fecha y monto. Va a su propia cuenta, una factura a la vez.</translation>
    </message>
    <message>
        <source>What never leaves</source>
        <extracomment>Invoice account disclosure heading</extracomment>
        <translation>Qué nunca sale</translation>
    </message>
    <message>
        <source>Visit recordings, transcripts, notes, and patient charts stay on this computer, exactly as before.</source>
        <extracomment>Invoice account disclosure detail</extracomment>
        <translation>Las grabaciones de consultas, transcripciones, notas y expedientes de pacientes se quedan en esta computadora, igual que antes.</translation>
    </message>
    <message>
        <source>Check your account&apos;s training setting</source>
        <extracomment>Invoice account disclosure heading</extracomment>
        <translation>Revise el ajuste de entrenamiento de su cuenta</translation>
    </message>
    <message>
        <source>Review your account&apos;s data controls before you connect.</source>
        <extracomment>Invoice account disclosure detail</extracomment>
        <translation>Revise los controles de datos de su cuenta antes de conectarla.</translation>
    </message>
    <message>
        <source>Open data settings…</source>
        <translation>Abrir configuración de datos…</translation>
    </message>
    <message>
        <source>Turn this off anytime: Settings → Insurance &amp; pricing → Disconnect. From that moment nothing leaves this computer.</source>
        <translation>Puede desactivarlo en cualquier momento: Configuración → Seguros y precios → Desconectar. Desde ese momento nada sale de esta computadora.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Agree &amp; connect</source>
        <translation>Aceptar y conectar</translation>
    </message>
</context>
<context>
    <name>InvoiceAccountSection</name>
    <message>
        <source>Invoice reading (AI)</source>
        <extracomment>Title of the block where the doctor connects an AI account</extracomment>
        <translation>Lectura de facturas (IA)</translation>
    </message>
    <message>
        <source>Photographed invoices are read using an AI account you already have — your Claude or ChatGPT plan. Only the invoice photo and the fields read from it leave this computer; visits, notes, and recordings never do.</source>
        <translation>Las facturas fotografiadas se leen con una cuenta de IA que usted ya tiene: su plan de Claude o ChatGPT. Solo la foto de la factura y los campos leídos de ella salen de esta computadora; las consultas, notas y grabaciones nunca.</translation>
    </message>
</context>
<context>
    <name>InvoiceAuthorizationActionsFooter</name>
    <message>
        <source>Try extraction again</source>
        <extracomment>Authorization sheet: retry extraction</extracomment>
        <translation>Volver a leer la factura</translation>
    </message>
    <message>
        <source>Discard corrections</source>
        <extracomment>Authorization sheet: explicit destructive discard</extracomment>
        <translation>Descartar correcciones</translation>
    </message>
    <message>
        <source>Skip</source>
        <extracomment>Authorization sheet: skip this claim, draft saved, advance to the next</extracomment>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm &amp; Ready</source>
        <extracomment>Authorization sheet primary action</extracomment>
        <translation>Confirmar y lista</translation>
    </message>
</context>
<context>
    <name>InvoiceAuthorizationSheet</name>
    <message>
        <source>Review claim</source>
        <extracomment>Authorization review title</extracomment>
        <translation>Revisar reclamación</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close authorization review</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Invoice unavailable</source>
        <extracomment>Authorization sheet: invoice could not be loaded</extracomment>
        <translation>Factura no disponible</translation>
    </message>
    <message>
        <source>Visit</source>
        <extracomment>Visit matcher section label</extracomment>
        <translation>Consulta</translation>
    </message>
    <message>
        <source>Needs your check</source>
        <extracomment>Authorization sheet: emphasized low-confidence/missing fields</extracomment>
        <translation>Necesita su revisión</translation>
    </message>
    <message>
        <source>Other fields</source>
        <extracomment>Authorization sheet: confirmed/clean fields under disclosure</extracomment>
        <translation>Otros campos</translation>
    </message>
    <message>
        <source>Raw OCR text</source>
        <extracomment>Disclosure for raw OCR output</extracomment>
        <translation>Texto leído (OCR)</translation>
    </message>
    <message>
        <source>Discard corrections?</source>
        <extracomment>Authorization sheet: discard confirmation title</extracomment>
        <translation>¿Descartar las correcciones?</translation>
    </message>
    <message>
        <source>This throws away your corrections for this claim — reopening it will show the original machine reading again.</source>
        <extracomment>Authorization sheet: discard confirmation message</extracomment>
        <translation>Esto descarta sus correcciones de esta reclamación: al abrirla de nuevo verá otra vez la lectura automática original.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Discard corrections button</extracomment>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>InvoiceImageView</name>
    <message>
        <source>Previous page</source>
        <extracomment>Previous page of a multi-page invoice</extracomment>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Next page</source>
        <extracomment>Next page of a multi-page invoice</extracomment>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>This invoice file could not be opened</source>
        <extracomment>Invoice file present but it could not be opened or holds no picture</extracomment>
        <translation>No se pudo abrir el archivo de esta factura</translation>
    </message>
    <message>
        <source>Image not available on this device yet</source>
        <extracomment>Invoice image still syncing from another device</extracomment>
        <translation>La imagen aún no está disponible en este dispositivo</translation>
    </message>
</context>
<context>
    <name>LedgerTable</name>
    <message>
        <source>Insurer / period</source>
        <extracomment>Ledger column</extracomment>
        <translation>Aseguradora / período</translation>
    </message>
    <message>
        <source>Claimed</source>
        <extracomment>Ledger column</extracomment>
        <translation>Reclamado</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Ledger column</extracomment>
        <translation>Pagado</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>Ledger column</extracomment>
        <translation>Siguiente paso</translation>
    </message>
</context>
<context>
    <name>LineItemTable</name>
    <message>
        <source>%1, row %2</source>
        <translation>%1, fila %2</translation>
    </message>
</context>
<context>
    <name>LiveRecordingBanner</name>
    <message>
        <source>Recording now — check back when it&apos;s done.</source>
        <extracomment>Live recording banner in recordings browser</extracomment>
        <translation>Grabando ahora; vuelva cuando termine.</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>Delete All My Data?</source>
        <extracomment>Delete all data alert title</extracomment>
        <translation>¿Eliminar todos mis datos?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Delete All</source>
        <extracomment>Delete all button</extracomment>
        <translation>Eliminar todo</translation>
    </message>
    <message>
        <source>This permanently deletes every patient with their visits, notes, attachments, recordings, insurance invoices and follow-ups, and every claim report, from this device. Your provider profile, settings and backups are kept. This action cannot be undone.</source>
        <extracomment>Delete all data confirmation: says exactly what is deleted and what is kept</extracomment>
        <translation type="vanished">Esto elimina de forma permanente de este dispositivo a todos los pacientes con sus consultas, notas, adjuntos, grabaciones, facturas de seguro y seguimientos, y todos los reportes de reclamaciones. Su perfil de prestador, su configuración y sus copias de seguridad se conservan. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Software Update</source>
        <extracomment>Title of the alert that tells what became of an update check</extracomment>
        <translation>Actualización de software</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss the update alert</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Discard the new visit&apos;s notes?</source>
        <extracomment>New visit: title of the question asked when another patient is opened before the new visit&apos;s patient was chosen</extracomment>
        <translation>¿Descartar las notas de la nueva consulta?</translation>
    </message>
    <message>
        <source>The notes you typed are saved once you choose this visit&apos;s patient in its search. Opening another record now discards them.</source>
        <extracomment>New visit: what opening another patient&apos;s record does to the notes typed for a new visit</extracomment>
        <translation>Las notas que escribió se guardan cuando elige el paciente de esta consulta en su búsqueda. Abrir otro expediente ahora las descarta.</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <extracomment>New visit: stay on the new visit with its notes</extracomment>
        <translation>Seguir editando</translation>
    </message>
    <message>
        <source>Discard Notes</source>
        <extracomment>New visit: drop the typed notes and open the chosen patient&apos;s record</extracomment>
        <translation>Descartar notas</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Sync unavailable</source>
        <extracomment>title for keychain access failure at launch</extracomment>
        <translation>Sincronización no disponible</translation>
    </message>
    <message>
        <source>Mivra could not open this computer&apos;s keyring, so sync has not started. Unlock the keyring and relaunch the app. Your local data was left unchanged.</source>
        <extracomment>keychain access failure explanation</extracomment>
        <translation>Mivra no pudo abrir el llavero de esta computadora, así que la sincronización no se inició. Desbloquee el llavero y vuelva a abrir la aplicación. Sus datos locales no se modificaron.</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dismiss keychain access alert
----------
dismiss the unfinished import alert</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Import did not finish</source>
        <extracomment>title of the alert at launch when an archive import was cut off by quitting</extracomment>
        <translation>La importación no terminó</translation>
    </message>
</context>
<context>
    <name>MilestoneRow</name>
    <message>
        <source>At</source>
        <extracomment>Milestone offset prefix (&quot;at&quot; as in &quot;at 7 days&quot;)</extracomment>
        <translation>A los</translation>
    </message>
    <message>
        <source>Milestone offset</source>
        <extracomment>Milestone offset field, read by screen readers</extracomment>
        <translation>Plazo del hito</translation>
    </message>
    <message>
        <source>Remove milestone</source>
        <extracomment>Remove a milestone, read by screen readers</extracomment>
        <translation>Quitar hito</translation>
    </message>
    <message>
        <source>Milestone title</source>
        <extracomment>Milestone title field placeholder</extracomment>
        <translation>Título del hito</translation>
    </message>
    <message>
        <source>Description — what to check at this visit (optional)</source>
        <extracomment>Milestone description field placeholder</extracomment>
        <translation>Descripción — qué revisar en esta consulta (opcional)</translation>
    </message>
</context>
<context>
    <name>Mivra</name>
    <message>
        <source>Unknown error</source>
        <extracomment>Fallback error description</extracomment>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>Database error: %@</source>
        <extracomment>Database error description</extracomment>
        <translation>Error de base de datos: %@</translation>
    </message>
    <message>
        <source>Import failed: %@</source>
        <extracomment>Import error description</extracomment>
        <translation>La importación falló: %@</translation>
    </message>
    <message>
        <source>Could not add attachment</source>
        <extracomment>Attachment error</extracomment>
        <translation>No se pudo agregar el adjunto</translation>
    </message>
    <message>
        <source>Patient not found</source>
        <extracomment>Patient lookup error</extracomment>
        <translation>Paciente no encontrado</translation>
    </message>
    <message>
        <source>Visit not found</source>
        <extracomment>Visit lookup error</extracomment>
        <translation>Consulta no encontrada</translation>
    </message>
    <message>
        <source>Patient name cannot be empty</source>
        <extracomment>Patient validation error</extracomment>
        <translation>El nombre del paciente no puede estar vacío</translation>
    </message>
    <message>
        <source>Could not read the selected file</source>
        <extracomment>File reading error</extracomment>
        <translation>No se pudo leer el archivo seleccionado</translation>
    </message>
    <message>
        <source>Try restarting the application. If the problem persists, contact support.</source>
        <extracomment>Database error recovery suggestion</extracomment>
        <translation>Intente reiniciar la aplicación. Si el problema continúa, comuníquese con soporte.</translation>
    </message>
    <message>
        <source>Check the file format and try again.</source>
        <extracomment>Import error recovery suggestion</extracomment>
        <translation>Verifique el formato del archivo e intente de nuevo.</translation>
    </message>
    <message>
        <source>Check that you have enough disk space and try again.</source>
        <extracomment>Attachment error recovery suggestion</extracomment>
        <translation>Verifique que tiene suficiente espacio en disco e intente de nuevo.</translation>
    </message>
    <message>
        <source>Please select a different patient from the sidebar.</source>
        <extracomment>Patient lookup recovery suggestion</extracomment>
        <translation>Seleccione otro paciente en la barra lateral.</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <extracomment>Generic error recovery suggestion</extracomment>
        <translation>Intente de nuevo.</translation>
    </message>
    <message>
        <source>Please enter a valid patient name.</source>
        <extracomment>Patient validation recovery suggestion</extracomment>
        <translation>Introduzca un nombre de paciente válido.</translation>
    </message>
    <message>
        <source>Ensure the file exists and you have permission to read it.</source>
        <extracomment>File reading recovery suggestion</extracomment>
        <translation>Asegúrese de que el archivo existe y de que tiene permiso para leerlo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Delete All</source>
        <extracomment>Delete all button</extracomment>
        <translation>Eliminar todo</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close button</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>OK button</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save button</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>Time label for date picker</extracomment>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Default Color</source>
        <extracomment>Reset text to default color</extracomment>
        <translation>Color predeterminado</translation>
    </message>
    <message>
        <source>Error</source>
        <extracomment>Error alert title</extracomment>
        <translation>Error</translation>
    </message>
    <message>
        <source>New Patient</source>
        <extracomment>New patient button/title
----------
New patient button label</extracomment>
        <translation>Nuevo paciente</translation>
    </message>
    <message>
        <source>New patient…</source>
        <extracomment>New patient menu item</extracomment>
        <translation>Nuevo paciente…</translation>
    </message>
    <message>
        <source>Create a new patient</source>
        <extracomment>Create new patient help text</extracomment>
        <translation>Crear un paciente nuevo</translation>
    </message>
    <message>
        <source>Delete all my data…</source>
        <extracomment>Delete all data menu item</extracomment>
        <translation>Eliminar todos mis datos…</translation>
    </message>
    <message>
        <source>Delete All My Data?</source>
        <extracomment>Delete all data alert title</extracomment>
        <translation>¿Eliminar todos mis datos?</translation>
    </message>
    <message>
        <source>This permanently deletes all patients, visits, recordings, insurance invoices, and claim reports from this device. While iCloud sync is on, the deletion also applies to iCloud and your other devices. This action cannot be undone.</source>
        <extracomment>Delete all data confirmation</extracomment>
        <translation type="vanished">Esto elimina de forma permanente todos los pacientes, consultas, grabaciones, facturas de seguro y reportes de reclamaciones de este dispositivo. Mientras la sincronización con iCloud esté activada, la eliminación también se aplica a iCloud y a sus otros dispositivos. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>No Patient Selected</source>
        <extracomment>Empty state label</extracomment>
        <translation>Ningún paciente seleccionado</translation>
    </message>
    <message>
        <source>Select a patient from the sidebar to view their information, or create a new patient to get started</source>
        <extracomment>Empty state message</extracomment>
        <translation>Seleccione un paciente en la barra lateral para ver su información, o cree un paciente nuevo para comenzar</translation>
    </message>
    <message>
        <source>Edit Patient Name</source>
        <extracomment>Edit patient name button and alert title</extracomment>
        <translation>Editar nombre del paciente</translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <extracomment>Delete patient button label</extracomment>
        <translation>Eliminar paciente</translation>
    </message>
    <message>
        <source>Delete Patient?</source>
        <extracomment>Delete patient alert title</extracomment>
        <translation>¿Eliminar paciente?</translation>
    </message>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation>Nueva consulta</translation>
    </message>
    <message>
        <source>Create a new visit for this patient</source>
        <extracomment>New visit button help text</extracomment>
        <translation>Crear una consulta nueva para este paciente</translation>
    </message>
    <message>
        <source>No notes</source>
        <extracomment>No notes placeholder</extracomment>
        <translation>Sin notas</translation>
    </message>
    <message>
        <source>Start typing your notes…</source>
        <extracomment>Rich text editor placeholder</extracomment>
        <translation>Comience a escribir sus notas…</translation>
    </message>
    <message>
        <source>Use ↑↓ to select, Enter to confirm</source>
        <extracomment>Keyboard navigation hint</extracomment>
        <translation>Use ↑↓ para seleccionar y Intro para confirmar</translation>
    </message>
    <message>
        <source>Type patient name…</source>
        <extracomment>Patient name input placeholder</extracomment>
        <translation>Escriba el nombre del paciente…</translation>
    </message>
    <message>
        <source>Cancel creating patient</source>
        <extracomment>Cancel button accessibility label</extracomment>
        <translation>Cancelar la creación del paciente</translation>
    </message>
    <message>
        <source>Patient name</source>
        <extracomment>Patient name field accessibility label</extracomment>
        <translation>Nombre del paciente</translation>
    </message>
    <message>
        <source>Visit notes</source>
        <extracomment>Visit notes field accessibility label</extracomment>
        <translation>Notas de la consulta</translation>
    </message>
    <message>
        <source>Search patients</source>
        <extracomment>Search field accessibility label</extracomment>
        <translation>Buscar pacientes</translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Clear search button accessibility label</extracomment>
        <translation>Borrar búsqueda</translation>
    </message>
    <message>
        <source>Click to change date</source>
        <extracomment>Click to change date help text</extracomment>
        <translation>Haga clic para cambiar la fecha</translation>
    </message>
    <message>
        <source>Double click to change date</source>
        <extracomment>Double click to change date accessibility hint</extracomment>
        <translation>Haga doble clic para cambiar la fecha</translation>
    </message>
    <message>
        <source>No previous visits</source>
        <extracomment>No previous visits in autocomplete</extracomment>
        <translation>Sin consultas anteriores</translation>
    </message>
    <message>
        <source>Search visits</source>
        <extracomment>Visit Home feed search field</extracomment>
        <translation>Buscar consultas</translation>
    </message>
    <message>
        <source>Your day will appear here</source>
        <extracomment>Visit Home empty-state title</extracomment>
        <translation>Su día aparecerá aquí</translation>
    </message>
    <message>
        <source>Each visit shows up in this feed with its note, so you can pick up where the conversation left off. Start with your first visit.</source>
        <extracomment>Visit Home empty-state description</extracomment>
        <translation>Cada consulta aparece en esta lista con su nota, para que pueda retomar la conversación donde la dejó. Comience con su primera consulta.</translation>
    </message>
    <message>
        <source>Start First Visit</source>
        <extracomment>Visit Home empty-state action</extracomment>
        <translation>Iniciar primera consulta</translation>
    </message>
    <message>
        <source>No note drafted.</source>
        <extracomment>Visit Home row with no note prose</extracomment>
        <translation>Sin nota redactada.</translation>
    </message>
    <message>
        <source>Visit note preview</source>
        <extracomment>Loading copy while Visit Home note prose decodes</extracomment>
        <translation>Vista previa de la nota</translation>
    </message>
    <message>
        <source>Attachments</source>
        <extracomment>Attachments section header</extracomment>
        <translation>Adjuntos</translation>
    </message>
    <message>
        <source>Add</source>
        <extracomment>Add attachment button</extracomment>
        <translation>Agregar</translation>
    </message>
    <message>
        <source>Add Insurance Invoice</source>
        <extracomment>Add insurance invoice attachment button</extracomment>
        <translation>Agregar factura de seguro</translation>
    </message>
    <message>
        <source>Drop files here to attach</source>
        <extracomment>Attachment drop zone hint</extracomment>
        <translation>Suelte archivos aquí para adjuntarlos</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Open attachment menu item</extracomment>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Delete Attachment</source>
        <extracomment>Delete attachment menu item</extracomment>
        <translation>Eliminar adjunto</translation>
    </message>
    <message>
        <source>Delete Attachment?</source>
        <extracomment>Delete attachment alert title</extracomment>
        <translation>¿Eliminar adjunto?</translation>
    </message>
    <message>
        <source>Transcribing audio…</source>
        <extracomment>Progress label while file is being transcribed</extracomment>
        <translation>Transcribiendo audio…</translation>
    </message>
    <message>
        <source>Transcription Failed</source>
        <extracomment>Label when transcription could not complete</extracomment>
        <translation>La transcripción falló</translation>
    </message>
    <message>
        <source>Retry Transcription</source>
        <extracomment>Button to retry a failed transcription</extracomment>
        <translation>Reintentar transcripción</translation>
    </message>
    <message>
        <source>Optimize Images on Attach</source>
        <extracomment>Settings toggle: downscale and re-encode photo attachments to save space</extracomment>
        <translation>Optimizar imágenes al adjuntar</translation>
    </message>
    <message>
        <source>Optimize…</source>
        <extracomment>Menu item to run storage optimization</extracomment>
        <translation>Optimizar…</translation>
    </message>
    <message>
        <source>Optimize storage?</source>
        <extracomment>Alert title to confirm storage optimization</extracomment>
        <translation>¿Optimizar el almacenamiento?</translation>
    </message>
    <message>
        <source>This removes unused files, converts recordings to a smaller format, and permanently deletes older same-day versions of visit notes on all your devices (the original and the latest version of each day are kept). This cannot be undone. Continue?</source>
        <extracomment>Alert before running storage optimization — must disclose that revision history is permanently deleted</extracomment>
        <translation>Esto elimina archivos sin uso, convierte las grabaciones a un formato más pequeño y elimina de forma permanente las versiones anteriores del mismo día de las notas de consulta en todos sus dispositivos (se conservan la original y la más reciente de cada día). Esto no se puede deshacer. ¿Continuar?</translation>
    </message>
    <message>
        <source>Optimize</source>
        <extracomment>Confirm button to run storage optimization</extracomment>
        <translation>Optimizar</translation>
    </message>
    <message>
        <source>Optimize complete</source>
        <extracomment>Alert title after storage optimization succeeds</extracomment>
        <translation>Optimización completada</translation>
    </message>
    <message>
        <source>Optimize failed</source>
        <extracomment>Alert title when storage optimization fails</extracomment>
        <translation>La optimización falló</translation>
    </message>
    <message>
        <source>T1</source>
        <extracomment>First trimester abbreviation on pregnancy timeline card</extracomment>
        <translation>T1</translation>
    </message>
    <message>
        <source>T2</source>
        <extracomment>Second trimester abbreviation on pregnancy timeline card</extracomment>
        <translation>T2</translation>
    </message>
    <message>
        <source>T3</source>
        <extracomment>Third trimester abbreviation on pregnancy timeline card</extracomment>
        <translation>T3</translation>
    </message>
    <message>
        <source>Patient Schedule</source>
        <extracomment>Toolbar button and view title for the schedule of patients with upcoming due dates</extracomment>
        <translation>Agenda de pacientes</translation>
    </message>
    <message>
        <source>No Active Schedules</source>
        <extracomment>Agenda empty-state title</extracomment>
        <translation>No hay seguimientos activos</translation>
    </message>
    <message>
        <source>Active follow-ups will appear here after you add them.</source>
        <extracomment>Agenda empty-state description</extracomment>
        <translation>Los seguimientos activos aparecerán aquí cuando los agregue.</translation>
    </message>
    <message>
        <source>Overdue</source>
        <extracomment>Patient schedule section: patients past their due date</extracomment>
        <translation>Vencidos</translation>
    </message>
    <message>
        <source>Due This Week</source>
        <extracomment>Patient schedule section: patients due within 7 days</extracomment>
        <translation>Vencen esta semana</translation>
    </message>
    <message>
        <source>Due This Month</source>
        <extracomment>Patient schedule section: patients due within 30 days</extracomment>
        <translation>Vencen este mes</translation>
    </message>
    <message>
        <source>Due Next Month</source>
        <extracomment>Patient schedule section: patients due in 31–60 days</extracomment>
        <translation>Vencen el próximo mes</translation>
    </message>
    <message>
        <source>Coming Up</source>
        <extracomment>Patient schedule section: patients due in 60+ days</extracomment>
        <translation>Próximos</translation>
    </message>
    <message>
        <source>Due today</source>
        <extracomment>EDD countdown label when a patient is due today</extracomment>
        <translation>Vence hoy</translation>
    </message>
    <message>
        <source>Due tomorrow</source>
        <extracomment>EDD countdown label when a patient is due tomorrow</extracomment>
        <translation>Vence mañana</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %@ and all their visits? This action cannot be undone.</source>
        <extracomment>Delete patient confirmation</extracomment>
        <translation>¿Está seguro de que desea eliminar a %@ y todas sus consultas? Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Visit #%lld</source>
        <extracomment>Visit number in timeline</extracomment>
        <translation>Consulta n.º %lld</translation>
    </message>
    <message>
        <source>1 visit</source>
        <extracomment>Visit Home day summary with one visit</extracomment>
        <translation>1 consulta</translation>
    </message>
    <message>
        <source>%lld visits</source>
        <extracomment>Visit Home day summary visit count</extracomment>
        <translation>%lld consultas</translation>
    </message>
    <message>
        <source>1 claim needs review</source>
        <extracomment>Visit Home day attention summary with one claim</extracomment>
        <translation>1 reclamación necesita revisión</translation>
    </message>
    <message>
        <source>%lld claims need review</source>
        <extracomment>Visit Home day attention summary claim count</extracomment>
        <translation>%lld reclamaciones necesitan revisión</translation>
    </message>
    <message>
        <source>Open visit for %@</source>
        <extracomment>Visit Home row chevron accessibility label</extracomment>
        <translation>Abrir consulta de %@</translation>
    </message>
    <message>
        <source>Last visit: %@ • %lld previous visits</source>
        <extracomment>Last visit information in autocomplete</extracomment>
        <translation type="vanished">Última consulta: %@ • %lld consultas anteriores</translation>
    </message>
    <message>
        <source>Create new: %@</source>
        <extracomment>Create new patient option in autocomplete</extracomment>
        <translation>Crear nuevo: %@</translation>
    </message>
    <message>
        <source>Are you sure you want to delete &quot;%@&quot;? This cannot be undone.</source>
        <extracomment>Delete attachment confirmation</extracomment>
        <translation>¿Está seguro de que desea eliminar «%@»? Esto no se puede deshacer.</translation>
    </message>
    <message>
        <source>Attachments (%lld)</source>
        <extracomment>Attachment section header with count</extracomment>
        <translation>Adjuntos (%lld)</translation>
    </message>
    <message>
        <source>Recording %lld</source>
        <extracomment>Segment header in transcript view, e.g. &apos;Recording 1&apos;. Parameter is the recording number.</extracomment>
        <translation>Grabación %lld</translation>
    </message>
    <message>
        <source>In 1 day</source>
        <extracomment>EDD countdown when due in exactly 1 day</extracomment>
        <translation>En 1 día</translation>
    </message>
    <message>
        <source>In %lld days</source>
        <extracomment>EDD countdown with number of days until due date</extracomment>
        <translation>En %lld días</translation>
    </message>
    <message>
        <source>1 day overdue</source>
        <extracomment>EDD countdown when 1 day past due date</extracomment>
        <translation>1 día de retraso</translation>
    </message>
    <message>
        <source>%lld days overdue</source>
        <extracomment>EDD countdown with number of days past due date</extracomment>
        <translation>%lld días de retraso</translation>
    </message>
    <message>
        <source>Seen %@</source>
        <extracomment>Last visit relative time in patient schedule row (e.g. &apos;Seen 3 days ago&apos;)</extracomment>
        <translation>Visto %@</translation>
    </message>
    <message>
        <source>We freed about %1$@ by removing %2$lld unlinked file(s) and %3$lld older visit history snapshot(s).</source>
        <extracomment>Optimize result: bytes + files + revisions. Args: byte string, file count, revision count.</extracomment>
        <translation type="vanished">Liberamos alrededor de %1$@ al eliminar %2$lld archivo(s) sin vincular y %3$lld versión(es) antigua(s) del historial de consultas.</translation>
    </message>
    <message>
        <source>We freed about %1$@ by removing %2$lld unlinked file(s).</source>
        <extracomment>Optimize result: bytes and files only. Args: byte string, file count.</extracomment>
        <translation type="vanished">Liberamos alrededor de %1$@ al eliminar %2$lld archivo(s) sin vincular.</translation>
    </message>
    <message>
        <source>We simplified visit history by removing %lld older snapshot(s).</source>
        <extracomment>Optimize result: revisions only. Arg: revision count.</extracomment>
        <translation type="vanished">Simplificamos el historial de consultas al eliminar %lld versión(es) antigua(s).</translation>
    </message>
    <message>
        <source>Compressed %1$lld audio recording(s), saving about %2$@.</source>
        <extracomment>Optimize result: audio transcoded. Args: recording count, byte string.</extracomment>
        <translation type="vanished">Se comprimieron %1$lld grabación(es) de audio, con un ahorro de alrededor de %2$@.</translation>
    </message>
    <message>
        <source>You&apos;re all set—storage is already lean.</source>
        <extracomment>Shown when optimization found nothing to remove</extracomment>
        <translation>Todo listo: el almacenamiento ya está optimizado.</translation>
    </message>
    <message>
        <source>%1 days after send (default)</source>
        <extracomment>Explains where a claim report&apos;s due date came from</extracomment>
        <translation>%1 días después del envío (predeterminado)</translation>
    </message>
    <message>
        <source>Notes Edited</source>
        <extracomment>Revision change type</extracomment>
        <translation>Notas editadas</translation>
    </message>
    <message>
        <source>Date Changed</source>
        <extracomment>Revision change type</extracomment>
        <translation>Fecha cambiada</translation>
    </message>
    <message>
        <source>Category Changed</source>
        <extracomment>Revision change type</extracomment>
        <translation>Categoría cambiada</translation>
    </message>
    <message>
        <source>Insurer Changed</source>
        <extracomment>Revision change type</extracomment>
        <translation>Aseguradora cambiada</translation>
    </message>
    <message>
        <source>Created</source>
        <extracomment>Revision change type</extracomment>
        <translation>Creada</translation>
    </message>
    <message>
        <source>Restored</source>
        <extracomment>Revision change type</extracomment>
        <translation>Restaurada</translation>
    </message>
    <message>
        <source>Consultation</source>
        <translation>Consulta</translation>
    </message>
    <message>
        <source>Outpatient Procedure</source>
        <translation>Procedimiento ambulatorio</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>Emergencia</translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>Sidebar date header for today&apos;s visits
----------
Visits shortcut period: the current day</extracomment>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <extracomment>Sidebar date header for yesterday&apos;s visits
----------
Visits shortcut period: the day before the current day</extracomment>
        <translation>Ayer</translation>
    </message>
    <message>
        <source>Follow-up</source>
        <extracomment>Default progress label for a timeline whose context lives in its free-text note</extracomment>
        <translation>Seguimiento</translation>
    </message>
    <message>
        <source>End Tracking</source>
        <extracomment>Generic deactivate action for a clinical timeline</extracomment>
        <translation>Finalizar seguimiento</translation>
    </message>
    <message>
        <source>End Tracking?</source>
        <extracomment>Generic deactivate alert title for clinical timeline</extracomment>
        <translation>¿Finalizar seguimiento?</translation>
    </message>
    <message>
        <source>This will stop tracking for this patient. You can start tracking it again from this patient&apos;s record.</source>
        <extracomment>Generic deactivate alert message for clinical timeline</extracomment>
        <translation>Se dejará de dar seguimiento a este paciente. Puede reanudar el seguimiento desde el expediente del paciente.</translation>
    </message>
    <message>
        <source>End</source>
        <extracomment>Label for the end date on a custom timeline card</extracomment>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Source label for a custom timeline</extracomment>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>First Prenatal Ultrasound</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation>Primera ecografía prenatal</translation>
    </message>
    <message>
        <source>Confirm pregnancy and estimate gestational age</source>
        <extracomment>First ultrasound milestone detail</extracomment>
        <translation>Confirmar el embarazo y estimar la edad gestacional</translation>
    </message>
    <message>
        <source>First Trimester Screening</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation>Tamizaje del primer trimestre</translation>
    </message>
    <message>
        <source>Nuchal translucency ultrasound and blood tests</source>
        <extracomment>First trimester screening milestone detail</extracomment>
        <translation>Ecografía de translucencia nucal y análisis de sangre</translation>
    </message>
    <message>
        <source>Anatomy Scan</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation>Ecografía morfológica</translation>
    </message>
    <message>
        <source>Detailed fetal anatomy ultrasound</source>
        <extracomment>Anatomy scan milestone detail</extracomment>
        <translation>Ecografía detallada de la anatomía fetal</translation>
    </message>
    <message>
        <source>Glucose Challenge Test</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation>Prueba de tolerancia a la glucosa</translation>
    </message>
    <message>
        <source>Gestational diabetes screening</source>
        <extracomment>Glucose test milestone detail</extracomment>
        <translation>Tamizaje de diabetes gestacional</translation>
    </message>
    <message>
        <source>Group B Strep Test</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation>Prueba de estreptococo del grupo B</translation>
    </message>
    <message>
        <source>GBS vaginal/rectal culture</source>
        <extracomment>GBS test milestone detail</extracomment>
        <translation>Cultivo vaginal/rectal de EGB</translation>
    </message>
    <message>
        <source>Full Term</source>
        <extracomment>Pregnancy milestone title</extracomment>
        <translation>A término</translation>
    </message>
    <message>
        <source>Expected delivery window</source>
        <extracomment>Full term milestone detail</extracomment>
        <translation>Periodo previsto del parto</translation>
    </message>
    <message>
        <source>Last menstrual period date</source>
        <extracomment>Original LMP used to date a pregnancy</extracomment>
        <translation>Fecha de la última menstruación</translation>
    </message>
    <message>
        <source>Known due date</source>
        <extracomment>Original known due date used to date a pregnancy</extracomment>
        <translation>Fecha probable de parto conocida</translation>
    </message>
    <message>
        <source>Calculated reference date</source>
        <extracomment>Calculated LMP-equivalent date; the original pregnancy dating inputs are not retained</extracomment>
        <translation>Fecha de referencia calculada</translation>
    </message>
    <message>
        <source>%lldw</source>
        <extracomment>Gestational age weeks abbreviation, no space (e.g. &quot;37w&quot;)</extracomment>
        <translation>%llds</translation>
    </message>
    <message>
        <source>%lldd</source>
        <extracomment>Gestational age days abbreviation, no space (e.g. &quot;2d&quot;)</extracomment>
        <translation>%lldd</translation>
    </message>
    <message>
        <source>EDD</source>
        <extracomment>Estimated Due Date abbreviation used on clinical timeline card</extracomment>
        <translation>FPP</translation>
    </message>
    <message>
        <source>Based on Last Period</source>
        <extracomment>Source label for LMP-based pregnancy timeline</extracomment>
        <translation>Según la última menstruación</translation>
    </message>
    <message>
        <source>Based on Ultrasound</source>
        <extracomment>Source label for ultrasound-based pregnancy timeline</extracomment>
        <translation>Según ecografía</translation>
    </message>
    <message>
        <source>Based on IVF Transfer</source>
        <extracomment>Source label for IVF-based pregnancy timeline</extracomment>
        <translation>Según transferencia de FIV</translation>
    </message>
    <message>
        <source>Based on Known Due Date</source>
        <extracomment>Source label for known-EDD-based pregnancy timeline</extracomment>
        <translation>Según fecha probable de parto conocida</translation>
    </message>
    <message>
        <source>Follow-up Date</source>
        <extracomment>Label for the reminder target date on the timeline card</extracomment>
        <translation>Fecha de seguimiento</translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>Source label for a reminder timeline</extracomment>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Dismiss Reminder</source>
        <extracomment>Button to deactivate a reminder</extracomment>
        <translation>Descartar recordatorio</translation>
    </message>
    <message>
        <source>Mark Reminder Complete?</source>
        <extracomment>Alert title when confirming reminder completion from a context that still asks</extracomment>
        <translation>¿Marcar el recordatorio como completado?</translation>
    </message>
    <message>
        <source>The reminder is marked complete and hidden from the schedule. You can mark it incomplete again from this patient’s record.</source>
        <extracomment>Explains reminder completion is reversible and keeps the record</extracomment>
        <translation>El recordatorio se marca como completado y se oculta de la agenda. Puede volver a marcarlo como pendiente desde el expediente del paciente.</translation>
    </message>
    <message>
        <source>Application Support directory not available</source>
        <extracomment>File storage initialization error</extracomment>
        <translation>La carpeta de datos de la aplicación no está disponible</translation>
    </message>
    <message>
        <source>Patient name cannot exceed %lld characters</source>
        <extracomment>Patient validation error</extracomment>
        <translation>El nombre del paciente no puede superar los %lld caracteres</translation>
    </message>
    <message>
        <source>Please use a shorter name (maximum %lld characters).</source>
        <extracomment>Patient validation recovery suggestion</extracomment>
        <translation>Use un nombre más corto (máximo %lld caracteres).</translation>
    </message>
    <message>
        <source>Visit not found while attaching a file</source>
        <extracomment>Attachment error</extracomment>
        <translation>No se encontró la consulta al adjuntar el archivo</translation>
    </message>
    <message>
        <source>This week</source>
        <extracomment>Visits shortcut period: the current calendar week</extracomment>
        <translation>Esta semana</translation>
    </message>
    <message>
        <source>Last week</source>
        <extracomment>Visits shortcut period: the calendar week before the current one</extracomment>
        <translation>La semana pasada</translation>
    </message>
    <message>
        <source>Weeks before</source>
        <extracomment>Visits shortcut period: whole weeks before the week of a reference date</extracomment>
        <translation>Semanas antes</translation>
    </message>
    <message>
        <source>Specific day</source>
        <extracomment>Visits shortcut period: the day of a reference date</extracomment>
        <translation>Día específico</translation>
    </message>
    <message>
        <source>There was a problem understanding that period.</source>
        <extracomment>Visits shortcut answer when the asked period gives no dates</extracomment>
        <translation>Hubo un problema al entender ese período.</translation>
    </message>
    <message>
        <source>Here are the visits.</source>
        <extracomment>Visits shortcut answer, shown below the count of patients</extracomment>
        <translation>Estas son las consultas.</translation>
    </message>
    <message>
        <source>%lld patients visited today</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation>%lld pacientes consultaron hoy</translation>
    </message>
    <message>
        <source>%lld patients visited yesterday</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation>%lld pacientes consultaron ayer</translation>
    </message>
    <message>
        <source>%lld patients visited this week</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation>%lld pacientes consultaron esta semana</translation>
    </message>
    <message>
        <source>%lld patients visited last week</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation>%lld pacientes consultaron la semana pasada</translation>
    </message>
    <message>
        <source>%lld patients visited in that period</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation>%lld pacientes consultaron en ese período</translation>
    </message>
    <message>
        <source>%lld patients visited on that day</source>
        <extracomment>Visits shortcut answer; %lld is the number of patients</extracomment>
        <translation>%lld pacientes consultaron ese día</translation>
    </message>
    <message>
        <source>No visits</source>
        <extracomment>Visits shortcut card title when no visit falls in the period</extracomment>
        <translation>Sin consultas</translation>
    </message>
    <message>
        <source>No visits match this period.</source>
        <extracomment>Visits shortcut card description when no visit falls in the period</extracomment>
        <translation>No hay consultas en este período.</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>Coarse processing time: under a minute</extracomment>
        <translation>justo ahora</translation>
    </message>
    <message>
        <source>about a minute</source>
        <extracomment>Coarse processing time: about a minute</extracomment>
        <translation>hace alrededor de un minuto</translation>
    </message>
    <message>
        <source>a few minutes</source>
        <extracomment>Coarse processing time: several minutes</extracomment>
        <translation>hace unos minutos</translation>
    </message>
    <message>
        <source>Photo could not be read</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation>No se pudo leer la foto</translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation>Foto sin vincular</translation>
    </message>
    <message>
        <source>Visit required</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation>Falta la consulta</translation>
    </message>
    <message>
        <source>Needs review</source>
        <extracomment>Accessible actionable-claim state</extracomment>
        <translation>Necesita revisión</translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Attention shelf/queue action: retry a failed extraction</extracomment>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Choose visit</source>
        <extracomment>Attention shelf/queue action: link an unlinked photo to a visit
----------
Attention shelf/queue action: link a claim to a visit</extracomment>
        <translation>Elegir consulta</translation>
    </message>
    <message>
        <source>Review %lld fields</source>
        <extracomment>Attention shelf/queue action: review multiple flagged fields</extracomment>
        <translation>Revisar %lld campos</translation>
    </message>
    <message>
        <source>Review 1 field</source>
        <extracomment>Attention shelf/queue action: review one flagged field</extracomment>
        <translation>Revisar 1 campo</translation>
    </message>
    <message>
        <source>Reading invoice…</source>
        <extracomment>Claims Queue per-claim processing state</extracomment>
        <translation>Leyendo factura…</translation>
    </message>
    <message>
        <source>Queued</source>
        <extracomment>Claims Queue per-claim processing state</extracomment>
        <translation>En cola</translation>
    </message>
    <message>
        <source>Processing</source>
        <extracomment>Claims Queue per-claim fallback processing state</extracomment>
        <translation>Procesando</translation>
    </message>
    <message>
        <source>Paused</source>
        <extracomment>Claims Queue row waiting for doctor resume</extracomment>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Reading paused — connect an account or try again.</source>
        <extracomment>Claims Queue per-claim state when every extraction account is unavailable</extracomment>
        <translation>Lectura en pausa — conecte una cuenta o inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Review &amp; send</source>
        <extracomment>Ledger next action</extracomment>
        <translation>Revisar y enviar</translation>
    </message>
    <message>
        <source>Record payment</source>
        <extracomment>Ledger next action</extracomment>
        <translation>Registrar pago</translation>
    </message>
    <message>
        <source>Review difference</source>
        <extracomment>Ledger next action</extracomment>
        <translation>Revisar diferencia</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Ledger next action</extracomment>
        <translation>Pagada</translation>
    </message>
    <message>
        <source>Same name</source>
        <extracomment>Visit match reason: name only</extracomment>
        <translation>Mismo nombre</translation>
    </message>
    <message>
        <source> and </source>
        <extracomment>Visit match reason joiner</extracomment>
        <translation> y </translation>
    </message>
    <message>
        <source>Same name and %@</source>
        <extracomment>Visit match reason: name plus corroborating signals</extracomment>
        <translation>Mismo nombre y %@</translation>
    </message>
    <message>
        <source>same insurer</source>
        <extracomment>Visit match reason fragment</extracomment>
        <translation>misma aseguradora</translation>
    </message>
    <message>
        <source>same date</source>
        <extracomment>Visit match reason fragment</extracomment>
        <translation>misma fecha</translation>
    </message>
    <message>
        <source>a matching member ID</source>
        <extracomment>Visit match reason fragment</extracomment>
        <translation>un número de afiliado que coincide</translation>
    </message>
    <message>
        <source>1 claim of this month is not ready to report. Review it first.</source>
        <extracomment>Claim report submission refused: one claim of the insurer&apos;s month still needs review</extracomment>
        <translation>1 reclamación de este mes no está lista para reportar. Revísela primero.</translation>
    </message>
    <message>
        <source>%lld claims of this month are not ready to report. Review them first.</source>
        <extracomment>Claim report submission refused: some claims of the insurer&apos;s month still need review</extracomment>
        <translation>%lld reclamaciones de este mes no están listas para reportar. Revíselas primero.</translation>
    </message>
    <message>
        <source>The payment could not be saved: %@</source>
        <extracomment>Shown when a claim report&apos;s status or payment could not be stored</extracomment>
        <translation>No se pudo guardar el pago: %@</translation>
    </message>
    <message>
        <source>%lld patient visited today</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation>%lld paciente consultó hoy</translation>
    </message>
    <message>
        <source>%lld patient visited yesterday</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation>%lld paciente consultó ayer</translation>
    </message>
    <message>
        <source>%lld patient visited this week</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation>%lld paciente consultó esta semana</translation>
    </message>
    <message>
        <source>%lld patient visited last week</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation>%lld paciente consultó la semana pasada</translation>
    </message>
    <message>
        <source>%lld patient visited in that period</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation>%lld paciente consultó en ese período</translation>
    </message>
    <message>
        <source>%lld patient visited on that day</source>
        <extracomment>Visits shortcut answer for exactly one patient; %lld is 1</extracomment>
        <translation>%lld paciente consultó ese día</translation>
    </message>
    <message>
        <source>The invoice image couldn&apos;t be read.</source>
        <extracomment>Extraction error: unreadable image</extracomment>
        <translation>No se pudo leer la imagen de la factura.</translation>
    </message>
    <message>
        <source>The selected extraction engine isn&apos;t installed. Reading is paused.</source>
        <extracomment>Extraction error: engine missing</extracomment>
        <translation>El motor de lectura seleccionado no está instalado. La lectura está en pausa.</translation>
    </message>
    <message>
        <source>Sign in to the selected extraction engine. Reading is paused.</source>
        <extracomment>Extraction error: not signed in</extracomment>
        <translation>Inicie sesión en el motor de lectura seleccionado. La lectura está en pausa.</translation>
    </message>
    <message>
        <source>The extraction engine login expired. Reading is paused.</source>
        <extracomment>Extraction error: login expired</extracomment>
        <translation>La sesión del motor de lectura expiró. La lectura está en pausa.</translation>
    </message>
    <message>
        <source>The extraction engine is temporarily rate limited. Reading is paused; try again after it resets.</source>
        <extracomment>Extraction error: rate limited</extracomment>
        <translation>El motor de lectura alcanzó temporalmente su límite de uso. La lectura está en pausa; inténtelo de nuevo cuando se restablezca.</translation>
    </message>
    <message>
        <source>The extraction engine subscription is unavailable. Reading is paused.</source>
        <extracomment>Extraction error: subscription</extracomment>
        <translation>La suscripción del motor de lectura no está disponible. La lectura está en pausa.</translation>
    </message>
    <message>
        <source>The extraction engine is offline. Reading is paused.</source>
        <extracomment>Extraction error: offline</extracomment>
        <translation>El motor de lectura no tiene conexión. La lectura está en pausa.</translation>
    </message>
    <message>
        <source>The extraction engine returned an invalid response.</source>
        <extracomment>Extraction error: invalid response</extracomment>
        <translation>El motor de lectura devolvió una respuesta no válida.</translation>
    </message>
    <message>
        <source>The extraction response did not match this invoice.</source>
        <extracomment>Extraction error: source mismatch</extracomment>
        <translation>La respuesta de la lectura no corresponde a esta factura.</translation>
    </message>
    <message>
        <source>The extraction response contained an inconsistent amount.</source>
        <extracomment>Extraction error: suspicious amount</extracomment>
        <translation>La respuesta de la lectura contenía un monto incoherente.</translation>
    </message>
    <message>
        <source>The extraction response duplicated a recent invoice.</source>
        <extracomment>Extraction error: duplicate</extracomment>
        <translation>La respuesta de la lectura duplicaba una factura reciente.</translation>
    </message>
    <message>
        <source>No extraction account is available. Reading is paused.</source>
        <extracomment>Extraction error: connection unavailable</extracomment>
        <translation>No hay ninguna cuenta de lectura disponible. La lectura está en pausa.</translation>
    </message>
    <message>
        <source>This device doesn&apos;t read invoices — the Mac processes them and the results sync back.</source>
        <extracomment>Extraction error: capture-only device</extracomment>
        <translation>Este dispositivo no lee facturas: el Mac las procesa y los resultados se sincronizan de vuelta.</translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Choose Date</source>
        <extracomment>Unset date field placeholder</extracomment>
        <translation>Elegir fecha</translation>
    </message>
    <message>
        <source>Show calendar</source>
        <extracomment>Date field: the button that opens the month calendar</extracomment>
        <translation>Mostrar calendario</translation>
    </message>
    <message>
        <source>Previous month</source>
        <extracomment>Date picker: show the previous month</extracomment>
        <translation>Mes anterior</translation>
    </message>
    <message>
        <source>Next month</source>
        <extracomment>Date picker: show the next month</extracomment>
        <translation>Mes siguiente</translation>
    </message>
    <message>
        <source>Date: %@</source>
        <extracomment>Screen reader label of the editable date, with the date shown</extracomment>
        <translation>Fecha: %@</translation>
    </message>
    <message>
        <source>Hour</source>
        <extracomment>Editable date: hour of the visit</extracomment>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Minute</source>
        <extracomment>Editable date: minute of the visit</extracomment>
        <translation>Minuto</translation>
    </message>
    <message>
        <source>Bold</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation>Negrita</translation>
    </message>
    <message>
        <source>Italic</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation>Cursiva</translation>
    </message>
    <message>
        <source>Underline</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation>Subrayado</translation>
    </message>
    <message>
        <source>Strikethrough</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation>Tachado</translation>
    </message>
    <message>
        <source>Bullet list</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation>Lista con viñetas</translation>
    </message>
    <message>
        <source>Numbered list</source>
        <extracomment>Rich text editor formatting tooltip</extracomment>
        <translation>Lista numerada</translation>
    </message>
    <message>
        <source>Red</source>
        <extracomment>Text color tooltip</extracomment>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Orange</source>
        <extracomment>Text color tooltip</extracomment>
        <translation>Naranja</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>Text color tooltip</extracomment>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <extracomment>Text color tooltip</extracomment>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Purple</source>
        <extracomment>Text color tooltip</extracomment>
        <translation>Morado</translation>
    </message>
    <message>
        <source>Policy/contract no.</source>
        <comment>Claim field — póliza or contrato</comment>
        <translation>No. de póliza/contrato</translation>
    </message>
    <message>
        <source>Plan</source>
        <comment>Claim field — insurance plan type</comment>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Regime</source>
        <comment>Claim field — SeNaSa&apos;s tipo de régimen</comment>
        <translation>Régimen</translation>
    </message>
    <message>
        <source>Patient code</source>
        <comment>Claim field — the insurer&apos;s per-patient code</comment>
        <translation>Código del paciente</translation>
    </message>
    <message>
        <source>ID type</source>
        <comment>Claim field — cédula vs pasaporte</comment>
        <translation>Tipo de documento</translation>
    </message>
    <message>
        <source>Member role</source>
        <comment>Claim field — titular vs dependiente</comment>
        <translation>Condición del afiliado</translation>
    </message>
    <message>
        <source>Relationship</source>
        <comment>Claim field — parentesco</comment>
        <translation>Parentesco</translation>
    </message>
    <message>
        <source>Policy holder</source>
        <comment>Claim field — afiliado principal</comment>
        <translation>Titular de la póliza</translation>
    </message>
    <message>
        <source>Policy holder ID</source>
        <comment>Claim field — cédula del titular</comment>
        <translation>Cédula del titular</translation>
    </message>
    <message>
        <source>Employer</source>
        <comment>Claim field — empresa</comment>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Employer phone</source>
        <comment>Claim field</comment>
        <translation>Teléfono de la empresa</translation>
    </message>
    <message>
        <source>Clinical record no.</source>
        <comment>Claim field — expediente clínico</comment>
        <translation>No. de expediente clínico</translation>
    </message>
    <message>
        <source>Authorization no.</source>
        <comment>Field</comment>
        <translation>No. de autorización</translation>
    </message>
    <message>
        <source>Authorized by</source>
        <comment>Claim field — autorizado por</comment>
        <translation>Autorizado por</translation>
    </message>
    <message>
        <source>Authorization date</source>
        <comment>Claim field</comment>
        <translation>Fecha de autorización</translation>
    </message>
    <message>
        <source>Service type</source>
        <comment>Claim field — the form&apos;s tipo de servicio</comment>
        <translation>Tipo de servicio</translation>
    </message>
    <message>
        <source>Service detail (other)</source>
        <comment>Claim field — otros specify</comment>
        <translation>Detalle del servicio (otros)</translation>
    </message>
    <message>
        <source>Claim kind</source>
        <comment>Claim field — tipo de reclamación</comment>
        <translation>Tipo de reclamación</translation>
    </message>
    <message>
        <source>Service time</source>
        <comment>Claim field — hora</comment>
        <translation>Hora del servicio</translation>
    </message>
    <message>
        <source>AM/PM</source>
        <comment>Claim field — meridiem</comment>
        <translation>AM/PM</translation>
    </message>
    <message>
        <source>Shift</source>
        <comment>Claim field — hora de servicio diurno/nocturno</comment>
        <translation>Turno</translation>
    </message>
    <message>
        <source>Center type</source>
        <comment>Claim field — tipo de centro</comment>
        <translation>Tipo de centro</translation>
    </message>
    <message>
        <source>Provisional diagnosis</source>
        <comment>Claim field — probable/initial diagnosis</comment>
        <translation>Diagnóstico presuntivo</translation>
    </message>
    <message>
        <source>Diagnosis</source>
        <comment>Field</comment>
        <translation>Diagnóstico</translation>
    </message>
    <message>
        <source>Diagnosis code</source>
        <comment>Claim field — CIE code</comment>
        <translation>Código del diagnóstico</translation>
    </message>
    <message>
        <source>Procedure</source>
        <comment>Claim field — the performed procedure, standalone (no table)</comment>
        <translation>Procedimiento</translation>
    </message>
    <message>
        <source>Procedure code (CUP)</source>
        <comment>Claim field — Código Único de Procedimiento</comment>
        <translation>Código del procedimiento (CUP)</translation>
    </message>
    <message>
        <source>Condition origin</source>
        <comment>Claim field — origen del padecimiento</comment>
        <translation>Origen del padecimiento</translation>
    </message>
    <message>
        <source>Calling doctor</source>
        <comment>Claim field — médico que realizó la llamada</comment>
        <translation>Médico que llamó</translation>
    </message>
    <message>
        <source>Calling doctor specialty</source>
        <comment>Claim field</comment>
        <translation>Especialidad del médico que llamó</translation>
    </message>
    <message>
        <source>Specialist called at</source>
        <comment>Claim field — hora de llamada</comment>
        <translation>Hora de llamada al especialista</translation>
    </message>
    <message>
        <source>Specialist arrived at</source>
        <comment>Claim field — hora de llegada</comment>
        <translation>Hora de llegada del especialista</translation>
    </message>
    <message>
        <source>Observations</source>
        <comment>Claim field</comment>
        <translation>Observaciones</translation>
    </message>
    <message>
        <source>Hospitalized</source>
        <comment>Claim field — paciente hospitalizado</comment>
        <translation>Hospitalizado</translation>
    </message>
    <message>
        <source>Admission</source>
        <comment>Claim field — fecha de ingreso</comment>
        <translation>Ingreso</translation>
    </message>
    <message>
        <source>Discharge</source>
        <comment>Claim field — fecha de alta</comment>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Total days</source>
        <comment>Claim field — días de internamiento</comment>
        <translation>Total de días</translation>
    </message>
    <message>
        <source>Room no.</source>
        <comment>Claim field — habitación</comment>
        <translation>No. de habitación</translation>
    </message>
    <message>
        <source>Room rate</source>
        <comment>Claim field — valor habitación</comment>
        <translation>Valor de la habitación</translation>
    </message>
    <message>
        <source>Surgery date</source>
        <comment>Claim field — fecha cirugía</comment>
        <translation>Fecha de la cirugía</translation>
    </message>
    <message>
        <source>Ward admission</source>
        <comment>Claim field — ingreso en sala</comment>
        <translation>Ingreso en sala</translation>
    </message>
    <message>
        <source>Discharge state</source>
        <comment>Claim field — estado de salida</comment>
        <translation>Estado de salida</translation>
    </message>
    <message>
        <source>Total expenses</source>
        <comment>Claim field — total gastos incurridos</comment>
        <translation>Total de gastos</translation>
    </message>
    <message>
        <source>Total authorized</source>
        <comment>Claim field — total autorizado</comment>
        <translation>Total autorizado</translation>
    </message>
    <message>
        <source>Patient pays</source>
        <comment>Claim field — copago/diferencia a pagar</comment>
        <translation>Paga el paciente</translation>
    </message>
    <message>
        <source>Unit price total</source>
        <comment>Claim field — total precio unitario</comment>
        <translation>Total de precios unitarios</translation>
    </message>
    <message>
        <source>Invoice no.</source>
        <comment>Claim field — factura no.</comment>
        <translation>No. de factura</translation>
    </message>
    <message>
        <source>NAF</source>
        <comment>Claim field — SeNaSa&apos;s billing authorization number</comment>
        <translation>NAF</translation>
    </message>
    <message>
        <source>Doctor&apos;s code</source>
        <comment>Claim field — the doctor&apos;s own código with the insurer, prefilled from Settings; edits stay on this claim</comment>
        <translation>Código del médico</translation>
    </message>
    <message>
        <source>Doctor email</source>
        <comment>Claim field</comment>
        <translation>Correo del médico</translation>
    </message>
    <message>
        <source>Doctor mobile</source>
        <comment>Claim field</comment>
        <translation>Celular del médico</translation>
    </message>
    <message>
        <source>Processed by</source>
        <comment>Claim field — procesado por</comment>
        <translation>Procesado por</translation>
    </message>
    <message>
        <source>Pay to</source>
        <comment>Claim field — pagar a</comment>
        <translation>Pagar a</translation>
    </message>
    <message>
        <source>Pay-to name</source>
        <comment>Claim field</comment>
        <translation>Nombre de quien cobra</translation>
    </message>
    <message>
        <source>Pay-to code</source>
        <comment>Claim field</comment>
        <translation>Código de quien cobra</translation>
    </message>
    <message>
        <source>Membership &amp; authorization</source>
        <comment>Claim editor section</comment>
        <translation>Afiliación y autorización</translation>
    </message>
    <message>
        <source>Service</source>
        <comment>Claim editor section</comment>
        <translation>Servicio</translation>
    </message>
    <message>
        <source>Hospitalization</source>
        <comment>Claim editor section</comment>
        <translation>Hospitalización</translation>
    </message>
    <message>
        <source>Amounts</source>
        <comment>Claim editor section</comment>
        <translation>Montos</translation>
    </message>
    <message>
        <source>Provider details</source>
        <comment>Claim editor section</comment>
        <translation>Datos del prestador</translation>
    </message>
    <message>
        <source>Code</source>
        <comment>Line item column header</comment>
        <translation>Código</translation>
    </message>
    <message>
        <source>Authorization</source>
        <comment>Line item column header</comment>
        <translation>Autorización</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>Line item column header</comment>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Procedure</source>
        <comment>Line item column header</comment>
        <translation>Procedimiento</translation>
    </message>
    <message>
        <source>Qty</source>
        <comment>Line item column header</comment>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>Unit price</source>
        <comment>Line item column header</comment>
        <translation>Precio unitario</translation>
    </message>
    <message>
        <source>Total</source>
        <comment>Line item column header</comment>
        <translation>Total</translation>
    </message>
    <message>
        <source>Not covered</source>
        <comment>Line item column header</comment>
        <translation>No cubierto</translation>
    </message>
    <message>
        <source>Amount</source>
        <comment>Line item column header</comment>
        <translation>Monto</translation>
    </message>
    <message>
        <source>Authorized</source>
        <comment>Line item column header</comment>
        <translation>Autorizado</translation>
    </message>
    <message>
        <source>Copago</source>
        <comment>Line item column header</comment>
        <translation>Copago</translation>
    </message>
    <message>
        <source>The practice profile could not be read. Its details are not filled in.</source>
        <comment>Claim form: the provider profile failed to load</comment>
        <translation>No se pudo leer el perfil del consultorio. Sus datos no se completaron.</translation>
    </message>
    <message>
        <source>Select an insurer before saving.</source>
        <comment>No insurer selected error</comment>
        <translation>Seleccione una aseguradora antes de guardar.</translation>
    </message>
    <message>
        <source>PSS / Clinic</source>
        <comment>Field</comment>
        <translation>PSS / Clínica</translation>
    </message>
    <message>
        <source>Doctor name</source>
        <comment>Field</comment>
        <translation>Nombre del médico</translation>
    </message>
    <message>
        <source>Doctor&apos;s ID number</source>
        <comment>Claim field — the doctor&apos;s Dominican cédula</comment>
        <translation>Cédula del médico</translation>
    </message>
    <message>
        <source>RNC</source>
        <comment>Field</comment>
        <translation>RNC</translation>
    </message>
    <message>
        <source>Specialty</source>
        <comment>Field</comment>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>Clinic phone</source>
        <comment>Field</comment>
        <translation>Teléfono del consultorio</translation>
    </message>
    <message>
        <source>ID number</source>
        <comment>Field</comment>
        <translation>Cédula</translation>
    </message>
    <message>
        <source>NSS</source>
        <comment>Field</comment>
        <translation>NSS</translation>
    </message>
    <message>
        <source>Phone</source>
        <comment>Field</comment>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Mobile</source>
        <comment>Field</comment>
        <translation>Celular</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>Field</comment>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Address</source>
        <comment>Field</comment>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Neighborhood</source>
        <comment>Claim field — the Dominican sector</comment>
        <translation>Sector</translation>
    </message>
    <message>
        <source>City</source>
        <comment>Field</comment>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Member/carnet no.</source>
        <comment>Field</comment>
        <translation>No. de afiliado/carnet</translation>
    </message>
    <message>
        <source>Patient name</source>
        <comment>Changed field</comment>
        <translation>Nombre del paciente</translation>
    </message>
    <message>
        <source>Birthdate</source>
        <comment>Field</comment>
        <translation>Fecha de nacimiento</translation>
    </message>
    <message>
        <source>Sex</source>
        <comment>Field</comment>
        <translation>Sexo</translation>
    </message>
    <message>
        <source>Clinic code</source>
        <comment>Field</comment>
        <translation>Código del consultorio</translation>
    </message>
    <message>
        <source>Price (%1)</source>
        <comment>Changed price field</comment>
        <extracomment>Changed price field; %1 is the visit type, as &quot;Consultation&quot;</extracomment>
        <translation>Precio (%1)</translation>
    </message>
    <message>
        <source>The practice profile has not been read, so nothing was kept as defaults.</source>
        <comment>Claim form: keeping defaults refused before the provider profile loaded</comment>
        <translation>El perfil del consultorio no se ha leído, así que no se guardó nada como predeterminado.</translation>
    </message>
    <message>
        <source>Squared</source>
        <comment>Stamp style</comment>
        <translation>Cuadrado</translation>
    </message>
    <message>
        <source>Round seal</source>
        <comment>Stamp style</comment>
        <translation>Sello redondo</translation>
    </message>
    <message>
        <source>Double</source>
        <comment>Stamp style</comment>
        <translation>Doble</translation>
    </message>
    <message>
        <source>Plain</source>
        <comment>Stamp style</comment>
        <translation>Sencillo</translation>
    </message>
    <message>
        <source>Buttons</source>
        <translation>Botones</translation>
    </message>
    <message>
        <source>Notes editor</source>
        <translation>Editor de notas</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Fechas</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposición</translation>
    </message>
    <message>
        <source>Colours</source>
        <translation>Colores</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Símbolos</translation>
    </message>
    <message>
        <source>Insurance invoice</source>
        <extracomment>Fallback invoice title</extracomment>
        <translation>Factura de seguro</translation>
    </message>
    <message>
        <source>Unlinked</source>
        <extracomment>Invoice not linked to a patient</extracomment>
        <translation>Sin vincular</translation>
    </message>
    <message>
        <source>That visit is no longer available for this patient. Choose another visit.</source>
        <extracomment>Authorization stale visit error</extracomment>
        <translation>Esa consulta ya no está disponible para este paciente. Elija otra consulta.</translation>
    </message>
    <message>
        <source>This claim changed before it could be confirmed. Review the latest version and try again.</source>
        <extracomment>Authorization raced invoice error</extracomment>
        <translation>Esta reclamación cambió antes de poder confirmarla. Revise la versión más reciente e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Complete the required fields and choose a visit before confirming.</source>
        <extracomment>Authorization validation error</extracomment>
        <translation>Complete los campos obligatorios y elija una consulta antes de confirmar.</translation>
    </message>
    <message>
        <source>Submitted claims are read-only.</source>
        <extracomment>Extraction retry lifecycle error</extracomment>
        <translation type="vanished">Las reclamaciones enviadas son de solo lectura.</translation>
    </message>
    <message>
        <source>Image not available on this device yet.</source>
        <extracomment>Extraction error</extracomment>
        <translation>La imagen aún no está disponible en este dispositivo.</translation>
    </message>
    <message>
        <source>Setup couldn&apos;t be downloaded. Please try again.</source>
        <extracomment>Invoice account setup download error</extracomment>
        <translation>No se pudo descargar la instalación. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Setup couldn&apos;t be verified, so nothing was installed.</source>
        <extracomment>Invoice account setup verification error</extracomment>
        <translation>No se pudo verificar la instalación, así que no se instaló nada.</translation>
    </message>
    <message>
        <source>Setup couldn&apos;t be completed. Please try again.</source>
        <extracomment>Invoice account setup installation error</extracomment>
        <translation>No se pudo completar la instalación. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Filas</translation>
    </message>
    <message>
        <source>Window size</source>
        <translation>Tamaño de la ventana</translation>
    </message>
    <message>
        <source>The extraction engine&apos;s answer was too large to read.</source>
        <extracomment>Extraction error: the tool printed far more than an invoice&apos;s answer</extracomment>
        <translation>La respuesta del motor de lectura era demasiado grande para leerla.</translation>
    </message>
    <message>
        <source>A newer claim for this visit was saved on another device. This claim was kept without the visit; open the visit&apos;s claim form again to see the newer one.</source>
        <extracomment>Claim form save: another device saved a newer claim for the same visit, which keeps the visit</extracomment>
        <translation>En otro dispositivo se guardó una reclamación más reciente para esta consulta. Esta reclamación se conservó sin la consulta; abra de nuevo el formulario de reclamación de la consulta para ver la más reciente.</translation>
    </message>
    <message>
        <source>This visit&apos;s claim was already sent in a claim report, so this one was not saved. Open the visit&apos;s claim form again to see the claim that was sent.</source>
        <extracomment>Claim form save refused: the visit&apos;s claim is already in a claim report</extracomment>
        <translation>La reclamación de esta consulta ya se envió en un reporte de reclamaciones, por lo que esta no se guardó. Abra de nuevo el formulario de reclamación de la consulta para ver la reclamación enviada.</translation>
    </message>
    <message>
        <source>Enter an amount, for example %1.</source>
        <extracomment>Amount field error: nothing was typed</extracomment>
        <translation>Escriba un monto, por ejemplo %1.</translation>
    </message>
    <message>
        <source>Write the amount in digits, for example %1.</source>
        <extracomment>Amount field error: the text is not an amount; %1 is an example amount</extracomment>
        <translation>Escriba el monto en cifras, por ejemplo %1.</translation>
    </message>
    <message>
        <source>Write the cents after &quot;%1&quot;, for example %2, so the amount can&apos;t be mistaken for thousands.</source>
        <extracomment>Amount field error: &quot;1,50&quot; where &quot;,&quot; separates thousands; %1 is the decimal mark, %2 an example</extracomment>
        <translation>Escriba los centavos después de «%1», por ejemplo %2, para que el monto no se confunda con miles.</translation>
    </message>
    <message>
        <source>The amount can&apos;t be negative.</source>
        <extracomment>Amount field error: a minus sign was typed</extracomment>
        <translation>El monto no puede ser negativo.</translation>
    </message>
    <message>
        <source>Write the amount out in digits, for example %1.</source>
        <extracomment>Amount field error: scientific notation such as 1e3 was typed; %1 is an example amount</extracomment>
        <translation>Escriba el monto completo en cifras, por ejemplo %1.</translation>
    </message>
    <message>
        <source>Use the digits 0 to 9, for example %1.</source>
        <extracomment>Amount field error: digits of another script were typed; %1 is an example amount</extracomment>
        <translation>Use los dígitos del 0 al 9, por ejemplo %1.</translation>
    </message>
    <message>
        <source>The amount is too large.</source>
        <extracomment>Amount field error: the amount has more than 13 digits before the decimals</extracomment>
        <translation>El monto es demasiado grande.</translation>
    </message>
    <message numerus="yes">
        <source>Last visit: %@ • %n previous visit(s)</source>
        <extracomment>Last visit information in autocomplete; %@ is the day, %n the number of earlier visits</extracomment>
        <translation>
            <numerusform>Última consulta: %@ • %n consulta anterior</numerusform>
            <numerusform>Última consulta: %@ • %n consultas anteriores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unlinked file(s)</source>
        <extracomment>Optimize result: the count of unlinked files removed</extracomment>
        <translation>
            <numerusform>%n archivo sin vincular</numerusform>
            <numerusform>%n archivos sin vincular</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n older visit history snapshot(s)</source>
        <extracomment>Optimize result: the count of older visit history snapshots removed</extracomment>
        <translation>
            <numerusform>%n versión antigua del historial de consultas</numerusform>
            <numerusform>%n versiones antiguas del historial de consultas</numerusform>
        </translation>
    </message>
    <message>
        <source>We freed about %1$@ by removing %2$@ and %3$@.</source>
        <extracomment>Optimize result: bytes + files + revisions. Args: byte string, file count text, revision count text.</extracomment>
        <translation>Liberamos alrededor de %1$@ al eliminar %2$@ y %3$@.</translation>
    </message>
    <message>
        <source>We freed about %1$@ by removing %2$@.</source>
        <extracomment>Optimize result: bytes and files only. Args: byte string, file count text.</extracomment>
        <translation>Liberamos alrededor de %1$@ al eliminar %2$@.</translation>
    </message>
    <message numerus="yes">
        <source>We simplified visit history by removing %n older snapshot(s).</source>
        <extracomment>Optimize result: revisions only; %n is the revision count</extracomment>
        <translation>
            <numerusform>Simplificamos el historial de consultas al eliminar %n versión antigua.</numerusform>
            <numerusform>Simplificamos el historial de consultas al eliminar %n versiones antiguas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Compressed %n audio recording(s), saving about %@.</source>
        <extracomment>Optimize result: audio transcoded; %n is the recording count, %@ the byte string</extracomment>
        <translation>
            <numerusform>Se comprimió %n grabación de audio, con un ahorro de alrededor de %@.</numerusform>
            <numerusform>Se comprimieron %n grabaciones de audio, con un ahorro de alrededor de %@.</numerusform>
        </translation>
    </message>
    <message>
        <source>Settings rows</source>
        <translation>Filas de configuración</translation>
    </message>
    <message>
        <source>This permanently deletes every patient with their visits, notes, attachments, recordings, insurance invoices and follow-ups, every claim report and the automatic backups from this device. Your provider profile and settings are kept. This action cannot be undone.</source>
        <extracomment>Delete all data confirmation: says exactly what is deleted and what is kept</extracomment>
        <translation type="vanished">Esto elimina de forma permanente de este dispositivo a todos los pacientes con sus consultas, notas, adjuntos, grabaciones, facturas de seguro y seguimientos, todos los reportes de reclamaciones y las copias de seguridad automáticas. Su perfil de prestador y su configuración se conservan. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>No automatic backup exists yet. Come back after Mivra has been open for a day.</source>
        <extracomment>Backup download error when no automatic backup exists</extracomment>
        <translation>Aún no existe ninguna copia de seguridad automática. Vuelva cuando Mivra haya estado abierta un día.</translation>
    </message>
    <message>
        <source>Patients, visits and agenda</source>
        <extracomment>Export scope: the group that always travels</extracomment>
        <translation type="vanished">Pacientes, consultas y agenda</translation>
    </message>
    <message>
        <source>Visit attachments</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Adjuntos de consultas</translation>
    </message>
    <message>
        <source>Insurance invoices</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Facturas de seguro</translation>
    </message>
    <message>
        <source>Insurance reports</source>
        <extracomment>Export scope group</extracomment>
        <translation type="vanished">Reportes de reclamaciones</translation>
    </message>
    <message>
        <source>Recording audio</source>
        <extracomment>Import: the audio of a recording whose file name is unknown</extracomment>
        <translation>Audio de grabaciones</translation>
    </message>
    <message>
        <source>Couldn&apos;t load your export code. Try again.</source>
        <extracomment>Export code load error</extracomment>
        <translation>No se pudo cargar su código de exportación. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Couldn&apos;t generate a new code. Try again.</source>
        <extracomment>Export code regenerate error</extracomment>
        <translation>No se pudo generar un código nuevo. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Everything, about %1 of files</source>
        <extracomment>Export scope summary; %1 the estimated size of the files</extracomment>
        <translation type="vanished">Todo, unos %1 de archivos</translation>
    </message>
    <message>
        <source>Everything</source>
        <translation type="vanished">Todo</translation>
    </message>
    <message>
        <source>Leaves out: %1. About %2 of files</source>
        <extracomment>Export scope summary; %1 the groups left out, %2 the estimated size of the files</extracomment>
        <translation type="vanished">Deja fuera: %1. Unos %2 de archivos</translation>
    </message>
    <message>
        <source>Download complete.</source>
        <extracomment>Backup download success summary</extracomment>
        <translation>Descarga completada.</translation>
    </message>
    <message numerus="yes">
        <source>Export complete: %n patient(s).</source>
        <extracomment>Export outcome; %n patients in the archive</extracomment>
        <translation type="vanished">
            <numerusform>Exportación completada: %n paciente.</numerusform>
            <numerusform>Exportación completada: %n pacientes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n attachment(s) could not be included.</source>
        <extracomment>Export outcome: attachments left out because their files were missing or unreadable</extracomment>
        <translation>
            <numerusform>No se pudo incluir %n adjunto.</numerusform>
            <numerusform>No se pudieron incluir %n adjuntos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recording(s) could not be included.</source>
        <extracomment>Export outcome: recordings whose audio was missing or unreadable</extracomment>
        <translation>
            <numerusform>No se pudo incluir %n grabación.</numerusform>
            <numerusform>No se pudieron incluir %n grabaciones.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n insurance invoice(s) could not be included.</source>
        <extracomment>Export outcome: invoices whose files were missing or unreadable</extracomment>
        <translation>
            <numerusform>No se pudo incluir %n factura de seguro.</numerusform>
            <numerusform>No se pudieron incluir %n facturas de seguro.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n damaged record(s) were left out.</source>
        <extracomment>Export outcome: damaged or orphaned rows left out</extracomment>
        <translation type="vanished">
            <numerusform>Se dejó fuera %n registro dañado.</numerusform>
            <numerusform>Se dejaron fuera %n registros dañados.</numerusform>
        </translation>
    </message>
    <message>
        <source>This archive was created by a newer version of Mivra. Update the app, then try again.</source>
        <extracomment>Import error for an archive sealed in a format this version cannot open
----------
Import error for a newer unsupported archive format</extracomment>
        <translation>Este archivo fue creado por una versión más reciente de Mivra. Actualice la aplicación e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The export code does not open this archive. Check the 12 words and try again.</source>
        <extracomment>Import error when the typed export code does not open the archive</extracomment>
        <translation>El código de exportación no abre este archivo. Revise las 12 palabras e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The archive file is damaged: part of it does not match what was exported.</source>
        <extracomment>Import error when the archive file was altered or damaged</extracomment>
        <translation>El archivo está dañado: una parte no coincide con lo que se exportó.</translation>
    </message>
    <message>
        <source>The archive file is incomplete: it ends before its last part. Copy it again from its source.</source>
        <extracomment>Import error when the archive file ends early</extracomment>
        <translation>El archivo está incompleto: termina antes de su última parte. Cópielo de nuevo desde su origen.</translation>
    </message>
    <message>
        <source>The practice is too large for one archive.</source>
        <extracomment>Export error when the practice is too large for one archive</extracomment>
        <translation>El consultorio es demasiado grande para un solo archivo.</translation>
    </message>
    <message>
        <source>This archive uses an earlier format. Create a new export with the current version of Mivra, then try again.</source>
        <extracomment>Import error for an older unsupported archive format</extracomment>
        <translation>Este archivo usa un formato anterior. Cree una nueva exportación con la versión actual de Mivra e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The archive does not contain the expected directory structure.</source>
        <extracomment>Import error for malformed archive</extracomment>
        <translation>El archivo no tiene la estructura de carpetas esperada.</translation>
    </message>
    <message>
        <source>The archive integrity check failed. The file may be corrupted or incomplete.</source>
        <extracomment>Import error when SHA-256 checksum doesn&apos;t match</extracomment>
        <translation>La verificación de integridad del archivo falló. Puede estar dañado o incompleto.</translation>
    </message>
    <message>
        <source>This file isn&apos;t an encrypted Mivra export. Only encrypted exports created in Settings can be imported.</source>
        <extracomment>Import error when a picked file isn&apos;t an encrypted archive
----------
Rejection when a plaintext or unrecognized file is picked for import</extracomment>
        <translation>Este archivo no es una exportación cifrada de Mivra. Solo se pueden importar exportaciones cifradas creadas en Configuración.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to open this archive.</source>
        <extracomment>Import error when the archive needs more disk space than is free</extracomment>
        <translation>No hay suficiente espacio libre en el disco para abrir este archivo.</translation>
    </message>
    <message>
        <source>The archive holds entries that Mivra does not unpack (links, devices or paths outside the archive). It was not imported.</source>
        <extracomment>Import error when an archive holds entries that could be unsafe to unpack</extracomment>
        <translation>El archivo contiene elementos que Mivra no desempaqueta (enlaces, dispositivos o rutas fuera del archivo). No se importó.</translation>
    </message>
    <message>
        <source>The disk is full. Free some space and try again.</source>
        <extracomment>Archive error when the disk is full</extracomment>
        <translation>El disco está lleno. Libere espacio e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>A file could not be read or written. Check the folder and try again.</source>
        <extracomment>Archive error when a file cannot be read or written</extracomment>
        <translation>No se pudo leer o escribir un archivo. Revise la carpeta e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The operation could not be completed.</source>
        <extracomment>Archive error for any other failure</extracomment>
        <translation>No se pudo completar la operación.</translation>
    </message>
    <message>
        <source>%1 (%2): file missing from archive</source>
        <extracomment>Import: a file the archive should hold but does not; %1 the file, %2 &quot;patient &lt;name&gt;&quot; or &quot;recording without patient&quot;</extracomment>
        <translation>%1 (%2): falta el archivo en la exportación</translation>
    </message>
    <message>
        <source>patient %1</source>
        <extracomment>Import: whose file is missing, %1 the patient&apos;s name</extracomment>
        <translation>paciente %1</translation>
    </message>
    <message>
        <source>Recording target</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Destino de la grabación</translation>
    </message>
    <message>
        <source>Recording target (visit)</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Destino de la grabación (consulta)</translation>
    </message>
    <message>
        <source>%1: file missing from archive</source>
        <extracomment>Import: an invoice file the archive should hold but does not; %1 its file name</extracomment>
        <translation>%1: falta el archivo en la exportación</translation>
    </message>
    <message>
        <source>Insurance invoice patient</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Paciente de la factura de seguro</translation>
    </message>
    <message>
        <source>Insurance invoice visit</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Consulta de la factura de seguro</translation>
    </message>
    <message>
        <source>Insurance invoice claim report</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Reporte de reclamaciones de la factura de seguro</translation>
    </message>
    <message>
        <source>recording without patient</source>
        <extracomment>Import: whose file is missing, for a recording that belongs to no patient</extracomment>
        <translation>grabación sin paciente</translation>
    </message>
    <message>
        <source>Recording patient</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Paciente de la grabación</translation>
    </message>
    <message>
        <source>Action item patient</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Paciente de la tarea pendiente</translation>
    </message>
    <message>
        <source>Action item visit</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Consulta de la tarea pendiente</translation>
    </message>
    <message>
        <source>The file could not be read. Check that it is still there and try again.</source>
        <extracomment>Import: the picked file cannot be read</extracomment>
        <translation>No se pudo leer el archivo. Compruebe que sigue ahí e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>That code doesn&apos;t look right. Check the 12 words and try again.</source>
        <extracomment>Bad code on import</extracomment>
        <translation>Ese código no parece correcto. Revise las 12 palabras e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Opening the archive…</source>
        <extracomment>Import progress: opening the archive</extracomment>
        <translation>Abriendo el archivo…</translation>
    </message>
    <message>
        <source>Checking the archive…</source>
        <extracomment>Import progress: checking the archive</extracomment>
        <translation>Verificando el archivo…</translation>
    </message>
    <message>
        <source>Importing patients: %1 of %2</source>
        <extracomment>Import progress; %1 patients done, %2 patients in all</extracomment>
        <translation>Importando pacientes: %1 de %2</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <extracomment>Import progress: finished</extracomment>
        <translation>Terminando…</translation>
    </message>
    <message>
        <source>Import complete</source>
        <extracomment>Archive import full-success verdict</extracomment>
        <translation>Importación completada</translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s) imported.</source>
        <extracomment>Import result; %n patients imported</extracomment>
        <translation type="vanished">
            <numerusform>%n paciente importado.</numerusform>
            <numerusform>%n pacientes importados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n visit(s) imported.</source>
        <extracomment>Import result; %n visits imported</extracomment>
        <translation type="vanished">
            <numerusform>%n consulta importada.</numerusform>
            <numerusform>%n consultas importadas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) restored.</source>
        <extracomment>Import result; %n files restored</extracomment>
        <translation type="vanished">
            <numerusform>%n archivo restaurado.</numerusform>
            <numerusform>%n archivos restaurados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s) could not be imported:</source>
        <extracomment>Import result; %n patients that could not be imported</extracomment>
        <translation type="vanished">
            <numerusform>No se pudo importar %n paciente:</numerusform>
            <numerusform>No se pudieron importar %n pacientes:</numerusform>
        </translation>
    </message>
    <message>
        <source>The practice data (profile, templates, invoices, reports) could not be imported.</source>
        <extracomment>Import result when the practice-wide data failed</extracomment>
        <translation type="vanished">No se pudieron importar los datos del consultorio (perfil, plantillas, facturas, reportes).</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were missing from the archive.</source>
        <extracomment>Import result; %n files the archive did not hold</extracomment>
        <translation type="vanished">
            <numerusform>Faltaba %n archivo en la exportación.</numerusform>
            <numerusform>Faltaban %n archivos en la exportación.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n link(s) were cleared because their target was not imported.</source>
        <extracomment>Import result; %n links whose target was not imported</extracomment>
        <translation type="vanished">
            <numerusform>Se quitó %n enlace porque su destino no se importó.</numerusform>
            <numerusform>Se quitaron %n enlaces porque su destino no se importó.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import failed</source>
        <extracomment>Archive import total-failure verdict</extracomment>
        <translation>La importación falló</translation>
    </message>
    <message>
        <source>No automatic backup yet.</source>
        <extracomment>Automatic backups list when none exists yet</extracomment>
        <translation type="vanished">Aún no hay copias de seguridad automáticas.</translation>
    </message>
    <message numerus="yes">
        <source>The automatic backup has failed %n day(s) in a row. Export your data by hand and check the free disk space.</source>
        <extracomment>Automatic backups: shown once the daily backup failed %n days in a row</extracomment>
        <translation>
            <numerusform>La copia de seguridad automática ha fallado %n día seguido. Exporte sus datos manualmente y revise el espacio libre en el disco.</numerusform>
            <numerusform>La copia de seguridad automática ha fallado %n días seguidos. Exporte sus datos manualmente y revise el espacio libre en el disco.</numerusform>
        </translation>
    </message>
    <message>
        <source>Today&apos;s backup</source>
        <extracomment>Settings: backup created today</extracomment>
        <translation>Copia de seguridad de hoy</translation>
    </message>
    <message>
        <source>Yesterday&apos;s backup</source>
        <extracomment>Settings: backup created yesterday</extracomment>
        <translation>Copia de seguridad de ayer</translation>
    </message>
    <message>
        <source>Most recent backup</source>
        <extracomment>Settings: newest backup fallback title</extracomment>
        <translation>Copia de seguridad más reciente</translation>
    </message>
    <message>
        <source>Previous backup</source>
        <extracomment>Settings: older backup fallback title</extracomment>
        <translation>Copia de seguridad anterior</translation>
    </message>
    <message>
        <source>A recording session is already in progress.</source>
        <extracomment>Recording session error</extracomment>
        <translation>Ya hay una sesión de grabación en curso.</translation>
    </message>
    <message>
        <source>Microphone access is required to record.</source>
        <extracomment>Recording session error</extracomment>
        <translation>Se necesita acceso al micrófono para grabar.</translation>
    </message>
    <message>
        <source>No recording session is in progress.</source>
        <extracomment>Recording session error</extracomment>
        <translation>No hay ninguna sesión de grabación en curso.</translation>
    </message>
    <message>
        <source>No active recording session</source>
        <extracomment>Audio recording error</extracomment>
        <translation>No hay ninguna sesión de grabación activa</translation>
    </message>
    <message>
        <source>Audio device configuration changed during recording</source>
        <extracomment>Audio recording error</extracomment>
        <translation>La configuración del dispositivo de audio cambió durante la grabación</translation>
    </message>
    <message>
        <source>The input device&apos;s audio format is not supported</source>
        <extracomment>Audio recording error</extracomment>
        <translation>El formato de audio del dispositivo de entrada no es compatible</translation>
    </message>
    <message>
        <source>About %1.</source>
        <extracomment>Approximate backup size; %1 the size, such as 52.0 MB</extracomment>
        <translation>Aproximadamente %1.</translation>
    </message>
    <message>
        <source>Count unavailable</source>
        <extracomment>Backup count unavailable</extracomment>
        <translation>Cantidad no disponible</translation>
    </message>
    <message>
        <source>Calculating…</source>
        <extracomment>Backup count placeholder</extracomment>
        <translation>Calculando…</translation>
    </message>
    <message>
        <source>%1 patients · %2 visits</source>
        <extracomment>Required backup group patient and visit count; %1 patients, %2 visits</extracomment>
        <translation>%1 pacientes · %2 consultas</translation>
    </message>
    <message>
        <source>None on this computer</source>
        <extracomment>Empty backup group</extracomment>
        <translation>Ninguno en esta computadora</translation>
    </message>
    <message>
        <source>Patients, Visits &amp; Agenda; Visit Attachments; Insurance Invoices; Insurance Reports; and Recording Audio.</source>
        <extracomment>Full backup contents description</extracomment>
        <translation>Pacientes, consultas y agenda; adjuntos de consultas; facturas de seguro; reportes de seguro; y audio de las grabaciones.</translation>
    </message>
    <message>
        <source>Invoices will keep their sent and paid status, but won&apos;t be grouped under their reports in the restored copy.</source>
        <extracomment>Consequence of excluding reports but including invoices</extracomment>
        <translation>Las facturas conservarán su estado de enviada y pagada, pero no quedarán agrupadas bajo sus reportes en la copia restaurada.</translation>
    </message>
    <message>
        <source>Reports will keep their totals and payment status, but their invoice lists will be empty in the restored copy.</source>
        <extracomment>Consequence of excluding invoices but including reports</extracomment>
        <translation>Los reportes conservarán sus totales y su estado de pago, pero sus listas de facturas estarán vacías en la copia restaurada.</translation>
    </message>
    <message>
        <source>Full backup</source>
        <extracomment>Full backup summary</extracomment>
        <translation>Copia de seguridad completa</translation>
    </message>
    <message>
        <source>Partial backup</source>
        <extracomment>Partial backup summary</extracomment>
        <translation>Copia de seguridad parcial</translation>
    </message>
    <message>
        <source>everything on this computer</source>
        <extracomment>Full backup scope summary</extracomment>
        <translation>todo lo que hay en esta computadora</translation>
    </message>
    <message>
        <source>leaves out %1</source>
        <extracomment>Partial export omissions summary; %1 the groups left out, as a list</extracomment>
        <translation>deja fuera %1</translation>
    </message>
    <message>
        <source>Patients, Visits &amp; Agenda</source>
        <extracomment>Archive content group</extracomment>
        <translation>Pacientes, consultas y agenda</translation>
    </message>
    <message>
        <source>Visit Attachments</source>
        <extracomment>Archive content group</extracomment>
        <translation>Adjuntos de consultas</translation>
    </message>
    <message>
        <source>Insurance Invoices</source>
        <extracomment>Archive content group</extracomment>
        <translation>Facturas de seguro</translation>
    </message>
    <message>
        <source>Insurance Reports</source>
        <extracomment>Archive content group</extracomment>
        <translation>Reportes de seguro</translation>
    </message>
    <message>
        <source>Recording Audio</source>
        <extracomment>Archive content group</extracomment>
        <translation>Audio de las grabaciones</translation>
    </message>
    <message>
        <source>Clinical records, notes and transcripts, timelines, reminders, your practice profile.</source>
        <extracomment>Required clinical backup contents</extracomment>
        <translation>Expedientes clínicos, notas y transcripciones, historiales clínicos, recordatorios y el perfil del consultorio.</translation>
    </message>
    <message>
        <source>Files added to visits.</source>
        <extracomment>Visit attachment export hint</extracomment>
        <translation>Archivos agregados a las consultas.</translation>
    </message>
    <message>
        <source>Invoice images and their claim details.</source>
        <extracomment>Invoice export hint</extracomment>
        <translation>Imágenes de las facturas y los datos de su reclamación.</translation>
    </message>
    <message>
        <source>Claim reports sent to insurers, with payment status.</source>
        <extracomment>Report export hint</extracomment>
        <translation>Reportes de reclamaciones enviados a las aseguradoras, con su estado de pago.</translation>
    </message>
    <message>
        <source>Audio files only. Transcripts and visit notes remain included.</source>
        <extracomment>Recording audio export hint</extracomment>
        <translation>Solo los archivos de audio. Las transcripciones y las notas de consulta siguen incluidas.</translation>
    </message>
    <message>
        <source>Import details unavailable</source>
        <extracomment>Fallback reason for a patient import failure</extracomment>
        <translation>Detalles de la importación no disponibles</translation>
    </message>
    <message>
        <source>Import completed with issues</source>
        <extracomment>Archive import partial-success verdict</extracomment>
        <translation>Importación completada con problemas</translation>
    </message>
    <message>
        <source>%1 patients and %2 visits were imported.</source>
        <extracomment>Archive import full-success counts; %1 patients, %2 visits</extracomment>
        <translation type="vanished">Se importaron %1 pacientes y %2 consultas.</translation>
    </message>
    <message>
        <source>%1 patients imported · %2 visits · %3 not imported</source>
        <extracomment>Archive import partial-success counts; %1 patients imported, %2 visits, %3 patients not imported</extracomment>
        <translation type="vanished">%1 pacientes importados · %2 consultas · %3 sin importar</translation>
    </message>
    <message>
        <source>Nothing was imported. %1</source>
        <extracomment>Archive import total-failure explanation; %1 what went wrong</extracomment>
        <translation>No se importó nada. %1</translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <extracomment>Archive import total-failure summary</extracomment>
        <translation>No se importó nada.</translation>
    </message>
    <message>
        <source>Clinical records were not part of this backup.</source>
        <extracomment>Clinical backup omission consequence</extracomment>
        <translation>Los expedientes clínicos no formaban parte de esta copia de seguridad.</translation>
    </message>
    <message>
        <source>1 file added to a visit was not part of this backup.</source>
        <extracomment>One visit attachment omitted from a backup</extracomment>
        <translation>1 archivo agregado a una consulta no formaba parte de esta copia de seguridad.</translation>
    </message>
    <message>
        <source>%1 files added to visits were not part of this backup.</source>
        <extracomment>Multiple visit attachments omitted from a backup; %1 how many</extracomment>
        <translation>%1 archivos agregados a consultas no formaban parte de esta copia de seguridad.</translation>
    </message>
    <message>
        <source>1 invoice was not part of this backup. Restored reports keep their totals and payment status, but their invoice lists are empty.</source>
        <extracomment>One insurance invoice omitted from a backup</extracomment>
        <translation>1 factura no formaba parte de esta copia de seguridad. Los reportes restaurados conservan sus totales y su estado de pago, pero sus listas de facturas están vacías.</translation>
    </message>
    <message>
        <source>%1 invoices were not part of this backup. Restored reports keep their totals and payment status, but their invoice lists are empty.</source>
        <extracomment>Multiple insurance invoices omitted from a backup; %1 how many</extracomment>
        <translation>%1 facturas no formaban parte de esta copia de seguridad. Los reportes restaurados conservan sus totales y su estado de pago, pero sus listas de facturas están vacías.</translation>
    </message>
    <message>
        <source>1 report was not part of this backup.</source>
        <extracomment>One insurance report omitted from a backup</extracomment>
        <translation>1 reporte no formaba parte de esta copia de seguridad.</translation>
    </message>
    <message>
        <source>%1 reports were not part of this backup.</source>
        <extracomment>Multiple insurance reports omitted from a backup; %1 how many</extracomment>
        <translation>%1 reportes no formaban parte de esta copia de seguridad.</translation>
    </message>
    <message>
        <source>1 invoice kept its sent and paid status but isn&apos;t grouped under a report here.</source>
        <extracomment>One invoice link cleared because reports were omitted</extracomment>
        <translation>1 factura conservó su estado de enviada y pagada, pero aquí no está agrupada bajo un reporte.</translation>
    </message>
    <message>
        <source>%1 invoices kept their sent and paid status but aren&apos;t grouped under a report here.</source>
        <extracomment>Multiple invoice links cleared because reports were omitted; %1 how many</extracomment>
        <translation>%1 facturas conservaron su estado de enviadas y pagadas, pero aquí no están agrupadas bajo un reporte.</translation>
    </message>
    <message>
        <source>1 audio file was not part of this backup. Recording entries, transcripts, and retention settings were imported.</source>
        <extracomment>One recording audio file omitted from a backup</extracomment>
        <translation>1 archivo de audio no formaba parte de esta copia de seguridad. Se importaron las grabaciones, sus transcripciones y la configuración de conservación.</translation>
    </message>
    <message>
        <source>%1 audio files were not part of this backup. Recording entries, transcripts, and retention settings were imported.</source>
        <extracomment>Multiple recording audio files omitted from a backup; %1 how many</extracomment>
        <translation>%1 archivos de audio no formaban parte de esta copia de seguridad. Se importaron las grabaciones, sus transcripciones y la configuración de conservación.</translation>
    </message>
    <message>
        <source>1 section</source>
        <extracomment>One deliberately omitted backup section</extracomment>
        <translation>1 sección</translation>
    </message>
    <message>
        <source>%1 sections</source>
        <extracomment>Multiple deliberately omitted backup sections; %1 how many</extracomment>
        <translation>%1 secciones</translation>
    </message>
    <message>
        <source>Left out when this backup was made</source>
        <extracomment>Import result chosen omissions disclosure</extracomment>
        <translation>Dejado fuera al crear esta copia de seguridad</translation>
    </message>
    <message>
        <source>Whoever made this backup chose not to include these sections. Nothing failed.</source>
        <extracomment>Neutral explanation for intentional backup omissions</extracomment>
        <translation>Quien creó esta copia de seguridad decidió no incluir estas secciones. Nada falló.</translation>
    </message>
    <message>
        <source>All %1 share one cause: %2</source>
        <extracomment>Import result reason shared by every skipped patient; %1 how many, %2 the reason</extracomment>
        <translation>Los %1 comparten una misma causa: %2</translation>
    </message>
    <message>
        <source>Patients not imported</source>
        <extracomment>Import result patient failure disclosure</extracomment>
        <translation>Pacientes sin importar</translation>
    </message>
    <message>
        <source>Practice data not imported</source>
        <extracomment>Import result practice data disclosure</extracomment>
        <translation>Datos del consultorio sin importar</translation>
    </message>
    <message>
        <source>Some practice data couldn&apos;t be imported because it conflicted with data that already existed. Details were saved to the diagnostic logs.</source>
        <extracomment>Archive import summary note when practice-level data fails</extracomment>
        <translation>Algunos datos del consultorio no se pudieron importar porque entraban en conflicto con datos ya existentes. Los detalles se guardaron en los registros de diagnóstico.</translation>
    </message>
    <message>
        <source>Attachments not imported</source>
        <extracomment>Import result attachment failure disclosure</extracomment>
        <translation>Adjuntos sin importar</translation>
    </message>
    <message>
        <source>These files were missing from the archive. Their related records were imported without them.</source>
        <extracomment>Import result explanation for skipped attachments</extracomment>
        <translation>Estos archivos faltaban en el archivo cifrado. Sus registros relacionados se importaron sin ellos.</translation>
    </message>
    <message>
        <source>Export complete</source>
        <extracomment>Export completion title</extracomment>
        <translation>Exportación completada</translation>
    </message>
    <message>
        <source>Exported %1 patients, %2 visits, %3 attachments, %4 invoices.</source>
        <extracomment>Export success summary; %1 patients, %2 visits, %3 attachments, %4 invoices</extracomment>
        <translation type="vanished">Se exportaron %1 pacientes, %2 consultas, %3 adjuntos y %4 facturas.</translation>
    </message>
    <message>
        <source>Left out by your choice: %1.</source>
        <extracomment>Export completion chosen omissions; %1 the groups left out with their counts, as a list</extracomment>
        <translation>Dejado fuera por su elección: %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) couldn&apos;t be read and aren&apos;t in this export. Details are in the diagnostic logs.</source>
        <extracomment>Export completion: database rows that could not be decoded</extracomment>
        <translation>
            <numerusform>%n registro no se pudo leer y no está en esta exportación. Los detalles están en los registros de diagnóstico.</numerusform>
            <numerusform>%n registros no se pudieron leer y no están en esta exportación. Los detalles están en los registros de diagnóstico.</numerusform>
        </translation>
    </message>
    <message>
        <source>Something went wrong creating the export. Try again.</source>
        <extracomment>Export error</extracomment>
        <translation>Algo salió mal al crear la exportación. Inténtelo de nuevo.</translation>
    </message>
    <message numerus="yes">
        <source>Importing patients: %n imported</source>
        <extracomment>Import progress while the archive is read: patients imported so far</extracomment>
        <translation>
            <numerusform>Importando pacientes: %n importado</numerusform>
            <numerusform>Importando pacientes: %n importados</numerusform>
        </translation>
    </message>
    <message>
        <source>The archive&apos;s provider profile was restored, as this practice had none.</source>
        <extracomment>Archive import result: the practice had no provider profile and now has the archive&apos;s</extracomment>
        <translation>Se restauró el perfil del prestador del archivo, ya que este consultorio no tenía ninguno.</translation>
    </message>
    <message>
        <source>Your provider profile was kept as it was: name, fiscal sequence, signature and stamp. The archive&apos;s profile was saved only as an earlier version.</source>
        <extracomment>Archive import result: the doctor&apos;s provider profile was not replaced by the archive&apos;s</extracomment>
        <translation>Su perfil del prestador se conservó tal como estaba: nombre, secuencia de NCF, firma y sello. El perfil del archivo se guardó solo como una versión anterior.</translation>
    </message>
    <message>
        <source>The last automatic backup failed. Export your data by hand and check the free disk space.</source>
        <extracomment>Automatic backups: shown when the last day&apos;s backup failed</extracomment>
        <translation>La última copia de seguridad automática falló. Exporte sus datos manualmente y revise el espacio libre en el disco.</translation>
    </message>
    <message>
        <source>This code is also the key your practice&apos;s devices sync with, so it can&apos;t be replaced while sync is on.</source>
        <extracomment>Export sheet: why the code cannot be replaced while sync is on</extracomment>
        <translation>Este código también es la clave con la que se sincronizan los dispositivos de su consultorio, así que no se puede reemplazar mientras la sincronización esté activada.</translation>
    </message>
    <message>
        <source>This permanently deletes every patient with their visits, notes, attachments, recordings, insurance invoices and follow-ups, every claim report and the automatic backups from this device. Your provider profile and settings are kept. While sync is on, the deletion also applies to the sync server and your other devices. This action cannot be undone.</source>
        <extracomment>Delete all data confirmation: says exactly what is deleted and what is kept, and that sync carries the deletion to the other devices</extracomment>
        <translation>Esto elimina de forma permanente de este dispositivo a todos los pacientes con sus consultas, notas, adjuntos, grabaciones, facturas de seguro y seguimientos, todos los reportes de reclamaciones y las copias de seguridad automáticas. Su perfil de prestador y su configuración se conservan. Mientras la sincronización esté activada, la eliminación también se aplica al servidor de sincronización y a sus otros dispositivos. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>“%1” could not be read.</source>
        <extracomment>Import error: the picked or dropped file is missing or cannot be read</extracomment>
        <translation>No se pudo leer «%1».</translation>
    </message>
    <message>
        <source>“%1” is empty.</source>
        <extracomment>Import error: the picked or dropped invoice file has no content (0 bytes)</extracomment>
        <translation>«%1» está vacío.</translation>
    </message>
    <message>
        <source>“%1” could not be opened as a picture or a PDF.</source>
        <extracomment>Import error: the invoice file is damaged or is no picture or PDF</extracomment>
        <translation>«%1» no se pudo abrir como imagen ni como PDF.</translation>
    </message>
    <message>
        <source>This visit&apos;s claim was saved in another window or on another computer while this form was open, so this form was not saved. Close it and open the visit&apos;s claim form again to see that claim.</source>
        <extracomment>Claim form save refused: the same visit&apos;s claim form was saved in another window meanwhile</extracomment>
        <translation>La reclamación de esta consulta se guardó en otra ventana o en otra computadora mientras este formulario estaba abierto, por lo que este no se guardó. Ciérrelo y abra de nuevo el formulario de reclamación de la consulta para ver esa reclamación.</translation>
    </message>
    <message>
        <source>The archive import did not finish because Mivra closed while it ran. Nothing from the archive was kept: import it again.</source>
        <extracomment>Import error when Mivra quit (or was stopped) before the import finished; also shown at the next launch</extracomment>
        <translation>La importación del archivo no terminó porque Mivra se cerró mientras se realizaba. No se conservó nada del archivo: impórtelo de nuevo.</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Action item target</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Destino de la tarea pendiente</translation>
    </message>
    <message>
        <source>Action item target (visit)</source>
        <extracomment>Import: a reference that was dropped</extracomment>
        <translation>Destino de la tarea pendiente (consulta)</translation>
    </message>
    <message>
        <source>A stored automatic backup no longer opens: the disk may be damaging files. The backups listed here open. Export your data by hand and have the disk checked.</source>
        <extracomment>Automatic backups: shown while a stored backup that no longer opens is set aside</extracomment>
        <translation>Una copia de seguridad automática guardada ya no se abre: puede que el disco esté dañando archivos. Las copias de esta lista sí se abren. Exporte sus datos manualmente y haga revisar el disco.</translation>
    </message>
    <message>
        <source>[part of the audio could not be read]</source>
        <extracomment>In a transcript, where part of the recording&apos;s audio could not be read</extracomment>
        <translation>[no se pudo leer parte del audio]</translation>
    </message>
    <message>
        <source>about %1</source>
        <extracomment>Approximate backup size inside the export summary line, after &quot; · &quot;; %1 the size, such as 52.0 MB</extracomment>
        <translation>aproximadamente %1</translation>
    </message>
    <message>
        <source>Exported %1, %2, %3 and %4.</source>
        <extracomment>Export success summary; %1 the patients, %2 the visits, %3 the attachments, %4 the invoices, each with its count</extracomment>
        <translation>Se exportaron %1, %2, %3 y %4.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln patient(s)</source>
        <extracomment>A count of patients in the archive sheets&apos; sentences, such as &quot;Exported 1 patient, 3 visits, …&quot;</extracomment>
        <translation>
            <numerusform>%Ln paciente</numerusform>
            <numerusform>%Ln pacientes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln visit(s)</source>
        <extracomment>A count of visits in the archive sheets&apos; sentences</extracomment>
        <translation>
            <numerusform>%Ln consulta</numerusform>
            <numerusform>%Ln consultas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln attachment(s)</source>
        <extracomment>A count of visit attachments in the export&apos;s summary</extracomment>
        <translation>
            <numerusform>%Ln adjunto</numerusform>
            <numerusform>%Ln adjuntos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln invoice(s)</source>
        <extracomment>A count of insurance invoices in the export&apos;s summary</extracomment>
        <translation>
            <numerusform>%Ln factura</numerusform>
            <numerusform>%Ln facturas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2 were imported.</source>
        <extracomment>Archive import full-success counts; %1 the patients, %2 the visits, each with its count</extracomment>
        <translation>Se importaron %1 y %2.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln patient(s) imported</source>
        <extracomment>Archive import partial-success counts: the patients imported</extracomment>
        <translation>
            <numerusform>%Ln paciente importado</numerusform>
            <numerusform>%Ln pacientes importados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not imported</source>
        <extracomment>Archive import partial-success counts: the patients not imported</extracomment>
        <translation>
            <numerusform>%Ln sin importar</numerusform>
            <numerusform>%Ln sin importar</numerusform>
        </translation>
    </message>
    <message>
        <source>No microphone was found. Connect one, then click record again.</source>
        <extracomment>Recording session error: what to do when no audio input was found</extracomment>
        <translation>No se encontró ningún micrófono. Conecte uno y vuelva a hacer clic en grabar.</translation>
    </message>
    <message>
        <source>Unfinished claim form</source>
        <extracomment>Accessible actionable-claim state: a claim form the doctor saved before it could be claimed (no amount, say)</extracomment>
        <translation>Formulario de reclamación sin terminar</translation>
    </message>
    <message>
        <source>This visit already has an authorized claim. Finish this claim form from the visit: it can&apos;t be confirmed here as a second claim.</source>
        <extracomment>Review of a claim form the doctor saved: the chosen visit already has an authorised claim</extracomment>
        <translation>Esta consulta ya tiene una reclamación autorizada. Termine este formulario de reclamación desde la consulta: aquí no se puede confirmar como una segunda reclamación.</translation>
    </message>
    <message>
        <source>Finish claim form</source>
        <extracomment>Attention shelf/queue action: finish a claim form the doctor saved before it could be claimed</extracomment>
        <translation>Terminar formulario de reclamación</translation>
    </message>
    <message>
        <source>This file is too large to add (%1 MB). Files of up to %2 MB can be kept and reach your other computers.</source>
        <extracomment>A file refused when added: %1 its size, %2 the largest size, both in MB</extracomment>
        <translation>Este archivo es demasiado grande para agregarlo (%1 MB). Se guardan y llegan a sus otras computadoras archivos de hasta %2 MB.</translation>
    </message>
    <message>
        <source>Compress the file or split it into smaller ones, then add those.</source>
        <extracomment>Recovery suggestion for a file too large to add</extracomment>
        <translation>Comprima el archivo o divídalo en otros más pequeños y agregue esos.</translation>
    </message>
    <message>
        <source>Sent claims are read-only.</source>
        <extracomment>Extraction retry lifecycle error</extracomment>
        <translation>Las reclamaciones enviadas son de solo lectura.</translation>
    </message>
    <message>
        <source>Replaced Text Kept</source>
        <extracomment>Revision change type</extracomment>
        <translation>Texto reemplazado conservado</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>On, disabled</source>
        <translation>Activado, no disponible</translation>
    </message>
    <message>
        <source>This visit is already claimed by the claim form generated for it, and a visit is claimed once. If this invoice belongs to another visit, choose that visit.</source>
        <extracomment>Review of a read invoice: the chosen visit is already claimed by the claim form generated for it</extracomment>
        <translation>Esta consulta ya está reclamada con el formulario de reclamación generado para ella, y una consulta se reclama una sola vez. Si esta factura es de otra consulta, elija esa consulta.</translation>
    </message>
    <message>
        <source>This visit was deleted elsewhere while this form was open, so this claim was not saved. Copy what you need from the form before closing it.</source>
        <extracomment>Claim form save refused: the visit was deleted in another window or on another computer while the form was open</extracomment>
        <translation>Esta consulta fue eliminada en otro lugar mientras este formulario estaba abierto, por lo que esta reclamación no se guardó. Copie lo que necesite del formulario antes de cerrarlo.</translation>
    </message>
    <message>
        <source>Loading…</source>
        <extracomment>Screen reader name of a turning busy indicator: something is being loaded or worked on</extracomment>
        <translation>Cargando…</translation>
    </message>
</context>
<context>
    <name>ModelWaitingNotice</name>
    <message>
        <source>Choose Model…</source>
        <extracomment>Button: choose the transcription model file</extracomment>
        <translation>Elegir modelo…</translation>
    </message>
    <message>
        <source>Choose a transcription model</source>
        <extracomment>File dialog title: choosing the transcription model</extracomment>
        <translation>Elegir un modelo de transcripción</translation>
    </message>
    <message>
        <source>Whisper models (*.bin)</source>
        <translation>Modelos Whisper (*.bin)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>MoneyInFlightRailView</name>
    <message>
        <source>Money in flight</source>
        <extracomment>Rail title</extracomment>
        <translation>Dinero en tránsito</translation>
    </message>
    <message>
        <source>No money in flight</source>
        <extracomment>Rail: nothing outstanding</extracomment>
        <translation>No hay dinero en tránsito</translation>
    </message>
</context>
<context>
    <name>NewFollowUpSheet</name>
    <message>
        <source>New follow-up</source>
        <extracomment>New follow-up sheet title</extracomment>
        <translation>Nuevo seguimiento</translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>Follow-up tab: reminder</extracomment>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>Follow-up tab: pregnancy</extracomment>
        <translation>Embarazo</translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Follow-up tab: custom</extracomment>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Several complete dating methods were detected.</source>
        <extracomment>Multi-method pregnancy detection dialog title</extracomment>
        <translation>Se detectaron varios métodos de datación completos.</translation>
    </message>
    <message>
        <source>You can track only the selected method, or create a separate timeline for each complete method.</source>
        <extracomment>Multi-method pregnancy detection dialog explanation</extracomment>
        <translation>Puede seguir solo el método seleccionado o crear un seguimiento separado para cada método completo.</translation>
    </message>
    <message>
        <source>Discard what you entered?</source>
        <extracomment>New follow-up sheet: asked when Escape would close it with what the doctor entered</extracomment>
        <translation>¿Descartar lo que escribió?</translation>
    </message>
    <message>
        <source>Closing now loses what you entered here.</source>
        <extracomment>New follow-up sheet: what closing without saving does</extracomment>
        <translation>Si cierra ahora, se pierde lo que escribió aquí.</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <extracomment>Stay in the sheet with what was entered</extracomment>
        <translation>Seguir editando</translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Close the sheet, losing what was entered</extracomment>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>OnboardingExampleRenderer</name>
    <message>
        <source>Outpatient Procedure</source>
        <extracomment>Ambulatory procedure category</extracomment>
        <translation>Procedimiento ambulatorio</translation>
    </message>
    <message>
        <source>Performed a punch biopsy of a skin lesion on the right forearm under local anesthesia with 2% lidocaine. Procedure without complications; sample sent to pathology. Local wound care advised, with follow-up in 7 days.</source>
        <extracomment>Sample procedure body</extracomment>
        <translation>Se realizó biopsia en sacabocado de lesión cutánea en antebrazo derecho bajo anestesia local con lidocaína al 2 %. Procedimiento sin complicaciones; muestra enviada a patología. Se indican cuidados locales de la herida, con seguimiento en 7 días.</translation>
    </message>
    <message>
        <source>Emergency</source>
        <extracomment>Emergency category</extracomment>
        <translation>Emergencia</translation>
    </message>
    <message>
        <source>Patient presents with acute abdominal pain of 6 hours&apos; duration. Clinical evaluation, IV hydration, and analgesic management performed, with favorable progress. Observation and outpatient follow-up advised.</source>
        <extracomment>Sample emergency body</extracomment>
        <translation>Paciente acude por dolor abdominal agudo de 6 horas de evolución. Se realizó evaluación clínica, hidratación intravenosa y manejo analgésico, con evolución favorable. Se indica observación y seguimiento ambulatorio.</translation>
    </message>
</context>
<context>
    <name>OnboardingPlaceholderPage</name>
    <message>
        <source>Welcome to Mivra</source>
        <extracomment>onboarding placeholder: title</extracomment>
        <translation type="vanished">Bienvenido a Mivra</translation>
    </message>
    <message>
        <source>Setting up your provider profile, signature and insurers comes in a later version. You can start with your patients now and complete your profile later.</source>
        <extracomment>onboarding placeholder: explanation</extracomment>
        <translation type="vanished">La configuración de su perfil de prestador, su firma y sus aseguradoras llega en una versión posterior. Puede empezar ahora con sus pacientes y completar su perfil más adelante.</translation>
    </message>
    <message>
        <source>Continue</source>
        <extracomment>onboarding placeholder: button that opens the main window</extracomment>
        <translation type="vanished">Continuar</translation>
    </message>
</context>
<context>
    <name>OnboardingWindow</name>
    <message>
        <source>Set up your profile</source>
        <extracomment>onboarding window title</extracomment>
        <translation>Configure su perfil</translation>
    </message>
</context>
<context>
    <name>OnboardingWizard</name>
    <message>
        <source>Your profile could not be saved: %1</source>
        <extracomment>Onboarding: Finish could not store the profile; %1 is the reason</extracomment>
        <translation>No se pudo guardar su perfil: %1</translation>
    </message>
    <message>
        <source>Your saved profile could not be read: %1. Finish reads it again before saving.</source>
        <extracomment>Onboarding: the stored profile could not be read; %1 is the reason</extracomment>
        <translation>No se pudo leer su perfil guardado: %1. Al finalizar se vuelve a leer antes de guardar.</translation>
    </message>
    <message>
        <source>Back</source>
        <extracomment>Onboarding back</extracomment>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Skip for now</source>
        <extracomment>Onboarding skip</extracomment>
        <translation>Omitir por ahora</translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>Onboarding finish</extracomment>
        <translation>Finalizar</translation>
    </message>
    <message>
        <source>Continue</source>
        <extracomment>Onboarding next</extracomment>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Welcome to Mivra</source>
        <extracomment>Onboarding welcome title</extracomment>
        <translation>Bienvenido a Mivra</translation>
    </message>
    <message>
        <source>We need to collect some basic information so we can generate insurance forms on your behalf.</source>
        <extracomment>Onboarding welcome message</extracomment>
        <translation>Necesitamos algunos datos básicos para generar los formularios de las aseguradoras en su nombre.</translation>
    </message>
    <message>
        <source>Insurance claims, the easy way</source>
        <extracomment>Value prop title</extracomment>
        <translation>Reclamaciones a las aseguradoras, sin complicaciones</translation>
    </message>
    <message>
        <source>Just see your patients — Mivra fills out each insurer&apos;s claim form for you, ready to sign and stamp. Like this:</source>
        <extracomment>Value prop note</extracomment>
        <translation>Usted atiende a sus pacientes y Mivra llena el formulario de reclamación de cada aseguradora, listo con firma y sello. Así:</translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <extracomment>Name step</extracomment>
        <translation>¿Cómo se llama?</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>Honorific picker</extracomment>
        <translation>Título</translation>
    </message>
    <message>
        <source>First name</source>
        <extracomment>Field</extracomment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Last name</source>
        <extracomment>Field</extracomment>
        <translation>Apellidos</translation>
    </message>
    <message>
        <source>What&apos;s your specialty?</source>
        <extracomment>Specialty step</extracomment>
        <translation>¿Cuál es su especialidad?</translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Field</extracomment>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>Your credentials</source>
        <extracomment>Credentials step</extracomment>
        <translation>Sus credenciales</translation>
    </message>
    <message>
        <source>Used on insurance reports that require your cédula and license.</source>
        <extracomment>Credentials note</extracomment>
        <translation>Se usan en los reportes de las aseguradoras que piden su cédula y su exequátur.</translation>
    </message>
    <message>
        <source>ID number</source>
        <extracomment>Field</extracomment>
        <translation>Cédula</translation>
    </message>
    <message>
        <source>License no.</source>
        <extracomment>Field</extracomment>
        <translation>Exequátur</translation>
    </message>
    <message>
        <source>Your clinic</source>
        <extracomment>Clinic step</extracomment>
        <translation>Su consultorio</translation>
    </message>
    <message>
        <source>The PSS your claims are billed under.</source>
        <extracomment>Clinic note</extracomment>
        <translation>La PSS a cuyo nombre se facturan sus reclamaciones.</translation>
    </message>
    <message>
        <source>Clinic / PSS name</source>
        <extracomment>Field</extracomment>
        <translation>Nombre del consultorio / PSS</translation>
    </message>
    <message>
        <source>RNC</source>
        <extracomment>Field</extracomment>
        <translation>RNC</translation>
    </message>
    <message>
        <source>Phone</source>
        <extracomment>Field</extracomment>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Your signature</source>
        <extracomment>Signature step</extracomment>
        <translation>Su firma</translation>
    </message>
    <message>
        <source>Draw it with your mouse or trackpad, or upload a photo/scan on white paper — we&apos;ll remove the background automatically.</source>
        <extracomment>Signature note</extracomment>
        <translation>Dibújela con el ratón o el trackpad, o suba una foto o escaneo sobre papel blanco; quitamos el fondo automáticamente.</translation>
    </message>
    <message>
        <source>No signature yet</source>
        <extracomment>Signature placeholder</extracomment>
        <translation>Aún no hay firma</translation>
    </message>
    <message>
        <source>Draw…</source>
        <extracomment>Draw signature with mouse or trackpad</extracomment>
        <translation>Dibujar…</translation>
    </message>
    <message>
        <source>Replace…</source>
        <extracomment>Replace signature</extracomment>
        <translation>Reemplazar…</translation>
    </message>
    <message>
        <source>Upload…</source>
        <extracomment>Upload signature image</extracomment>
        <translation>Subir…</translation>
    </message>
    <message>
        <source>Remove</source>
        <extracomment>Remove signature</extracomment>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Your stamp</source>
        <extracomment>Stamp step</extracomment>
        <translation>Su sello</translation>
    </message>
    <message>
        <source>Generate one from your details, or upload your own.</source>
        <extracomment>Stamp note</extracomment>
        <translation>Genere uno con sus datos o suba el suyo.</translation>
    </message>
    <message>
        <source>Which insurers do you accept?</source>
        <extracomment>Insurers step</extracomment>
        <translation>¿Qué aseguradoras acepta?</translation>
    </message>
    <message>
        <source>Search and pick the insurers you accept.</source>
        <extracomment>Insurers note</extracomment>
        <translation>Busque y elija las aseguradoras que acepta.</translation>
    </message>
    <message>
        <source>Search insurers…</source>
        <extracomment>Insurer search</extracomment>
        <translation>Buscar aseguradoras…</translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Insurer search: clear the search text</extracomment>
        <translation>Borrar la búsqueda</translation>
    </message>
    <message numerus="yes">
        <source>%n selected</source>
        <extracomment>Selected count</extracomment>
        <translation>
            <numerusform>%n seleccionada</numerusform>
            <numerusform>%n seleccionadas</numerusform>
        </translation>
    </message>
    <message>
        <source>Don&apos;t see your insurer? Email us and we&apos;ll add it in a future update.</source>
        <extracomment>Insurer not listed help</extracomment>
        <translation>¿No encuentra su aseguradora? Escríbanos y la agregaremos en una próxima versión.</translation>
    </message>
    <message>
        <source>Your provider codes</source>
        <extracomment>Provider codes step</extracomment>
        <translation>Sus códigos de prestador</translation>
    </message>
    <message>
        <source>Optional — the código each insurer assigned you (it&apos;s printed on their claim forms). You can always add these later.</source>
        <extracomment>Provider codes note</extracomment>
        <translation>Opcional: el código que le asignó cada aseguradora (aparece en sus formularios de reclamación). Puede agregarlos más tarde.</translation>
    </message>
    <message>
        <source>No insurers selected — you can add codes later in Settings.</source>
        <extracomment>No insurers for provider codes</extracomment>
        <translation>No eligió aseguradoras; puede agregar los códigos más tarde en Configuración.</translation>
    </message>
    <message>
        <source>Code…</source>
        <extracomment>Codigo placeholder</extracomment>
        <translation>Código…</translation>
    </message>
    <message>
        <source>Example claims we&apos;ll generate for you — prefilled with your details, signature, and stamp.</source>
        <extracomment>Preview note</extracomment>
        <translation>Reclamaciones de ejemplo que generaremos por usted, con sus datos, firma y sello.</translation>
    </message>
    <message>
        <source>Pick at least one insurer to see examples.</source>
        <extracomment>No insurers for preview</extracomment>
        <translation>Elija al menos una aseguradora para ver ejemplos.</translation>
    </message>
    <message>
        <source>And reports for procedures &amp; emergencies</source>
        <extracomment>Procedure examples title</extracomment>
        <translation>Y reportes para procedimientos y emergencias</translation>
    </message>
    <message>
        <source>For visits like an outpatient procedure or an emergency, we also generate a description report:</source>
        <extracomment>Procedure examples note</extracomment>
        <translation>Para consultas como un procedimiento ambulatorio o una emergencia, también generamos un reporte descriptivo:</translation>
    </message>
    <message>
        <source>Invoices that read themselves</source>
        <extracomment>Onboarding: invoice reading step title</extracomment>
        <translation>Facturas que se leen solas</translation>
    </message>
    <message>
        <source>Photograph an invoice and Mivra fills in the claim — using your own Claude or ChatGPT account. Connect it now, or later in Settings.</source>
        <extracomment>Onboarding: invoice reading step note</extracomment>
        <translation>Fotografíe una factura y Mivra llena la reclamación con su propia cuenta de Claude o ChatGPT. Conéctela ahora o más tarde en Configuración.</translation>
    </message>
    <message>
        <source>You&apos;re all set</source>
        <extracomment>Review step</extracomment>
        <translation>Todo listo</translation>
    </message>
    <message>
        <source>Change anything anytime in Settings → Provider profile.</source>
        <extracomment>Review note</extracomment>
        <translation>Puede cambiar cualquier dato en Configuración → Perfil del prestador.</translation>
    </message>
    <message>
        <source>Doctor</source>
        <extracomment>Summary</extracomment>
        <translation>Médico</translation>
    </message>
    <message>
        <source>Clinic</source>
        <extracomment>Summary</extracomment>
        <translation>Consultorio</translation>
    </message>
    <message>
        <source>Insurers</source>
        <extracomment>Summary</extracomment>
        <translation>Aseguradoras</translation>
    </message>
    <message>
        <source>Invoice reading</source>
        <extracomment>Summary: invoice reading row</extracomment>
        <translation>Lectura de facturas</translation>
    </message>
    <message>
        <source>Later in Settings</source>
        <translation type="vanished">Más tarde en Configuración</translation>
    </message>
    <message>
        <source>Choose a picture of your signature</source>
        <extracomment>File dialog title: choosing a signature picture</extracomment>
        <translation>Elija una imagen de su firma</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</translation>
    </message>
    <message>
        <source>Skip without saving?</source>
        <extracomment>Onboarding: asked before Skip throws away what was typed</extracomment>
        <translation>¿Omitir sin guardar?</translation>
    </message>
    <message>
        <source>What you entered will not be saved. You can set up your profile later in Settings.</source>
        <extracomment>Onboarding: explains what Skip does after edits</extracomment>
        <translation>Lo que escribió no se guardará. Puede configurar su perfil más tarde en Configuración.</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <extracomment>Onboarding: stay in the wizard instead of skipping</extracomment>
        <translation>Seguir editando</translation>
    </message>
    <message>
        <source>Skip</source>
        <extracomment>Onboarding: skip and discard what was entered</extracomment>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Retry</source>
        <extracomment>Onboarding: read the stored profile again after a failed read</extracomment>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>OverflowMenuButton</name>
    <message>
        <source>More options</source>
        <extracomment>Overflow menu of the patient header and the visit editor</extracomment>
        <translation>Más opciones</translation>
    </message>
</context>
<context>
    <name>PatientBody</name>
    <message>
        <source>Visits</source>
        <extracomment>Visits section header</extracomment>
        <translation>Consultas</translation>
    </message>
    <message>
        <source>No visits yet.</source>
        <extracomment>Empty visits list</extracomment>
        <translation>Aún no hay consultas.</translation>
    </message>
    <message>
        <source>Follow-ups</source>
        <extracomment>Patient rail card of the open follow-ups</extracomment>
        <translation type="vanished">Seguimientos</translation>
    </message>
    <message>
        <source>Tracking history</source>
        <extracomment>Opens the patient&apos;s follow-up history</extracomment>
        <translation type="vanished">Historial de seguimientos</translation>
    </message>
    <message>
        <source>No active follow-ups</source>
        <extracomment>Patient rail card without open follow-ups</extracomment>
        <translation type="vanished">No hay seguimientos activos</translation>
    </message>
    <message>
        <source>Recordings</source>
        <extracomment>Patient rail card of the recordings</extracomment>
        <translation type="vanished">Grabaciones</translation>
    </message>
    <message>
        <source>Show recordings</source>
        <extracomment>Opens the patient&apos;s recordings</extracomment>
        <translation type="vanished">Ver grabaciones</translation>
    </message>
    <message>
        <source>Recordings: %1</source>
        <extracomment>Number of the patient&apos;s recordings</extracomment>
        <translation type="vanished">Grabaciones: %1</translation>
    </message>
    <message>
        <source>Insurance claims</source>
        <extracomment>Patient rail card of the finished insurance claims</extracomment>
        <translation type="vanished">Reclamaciones de seguro</translation>
    </message>
    <message>
        <source>Show claims</source>
        <extracomment>Opens the patient&apos;s insurance claims</extracomment>
        <translation type="vanished">Ver reclamaciones</translation>
    </message>
    <message>
        <source>Claims unavailable</source>
        <extracomment>Number of the patient&apos;s finished insurance claims; the count could not be read</extracomment>
        <translation type="vanished">Reclamaciones no disponibles</translation>
    </message>
    <message>
        <source>Processed claims: %1</source>
        <extracomment>Number of the patient&apos;s finished insurance claims</extracomment>
        <translation type="vanished">Reclamaciones procesadas: %1</translation>
    </message>
</context>
<context>
    <name>PatientClaimDetailView</name>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close the read-only claim detail</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Claim detail</source>
        <extracomment>Patient claim detail title</extracomment>
        <translation>Detalle de la reclamación</translation>
    </message>
    <message>
        <source>More</source>
        <extracomment>Claim detail overflow menu</extracomment>
        <translation>Más</translation>
    </message>
    <message>
        <source>Edit</source>
        <extracomment>Enter edit mode for an editable claim</extracomment>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Change Patient…</source>
        <extracomment>Reopen a filed claim&apos;s visit matcher to relink it</extracomment>
        <translation>Cambiar paciente…</translation>
    </message>
    <message>
        <source>Send Back to Review</source>
        <extracomment>Return a filed claim to the needs-review queue</extracomment>
        <translation>Devolver a revisión</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save claim field edits</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Claim unavailable</source>
        <extracomment>Patient claim detail: could not load</extracomment>
        <translation>Reclamación no disponible</translation>
    </message>
    <message>
        <source>Lifecycle</source>
        <extracomment>Field label</extracomment>
        <translation>Estado</translation>
    </message>
    <message>
        <source>This claim has been submitted and is read-only.</source>
        <extracomment>Patient claim detail: read-only explanation</extracomment>
        <translation type="vanished">Esta reclamación ya fue enviada y es de solo lectura.</translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation>Número de afiliado</translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation>Fecha de servicio</translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation>Monto reclamado</translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>This claim has been sent and is read-only.</source>
        <extracomment>Patient claim detail: read-only explanation</extracomment>
        <translation>Esta reclamación ya fue enviada y es de solo lectura.</translation>
    </message>
</context>
<context>
    <name>PatientClaimListModel</name>
    <message>
        <source>Not yet sent</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation>Sin enviar</translation>
    </message>
    <message>
        <source>Sent</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation>Enviada</translation>
    </message>
    <message>
        <source>Rejected</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation>Rechazada</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Claim lifecycle state</extracomment>
        <translation>Pagada</translation>
    </message>
</context>
<context>
    <name>PatientDetailPane</name>
    <message>
        <source>No Patient Selected</source>
        <extracomment>Empty state label</extracomment>
        <translation>Ningún paciente seleccionado</translation>
    </message>
    <message>
        <source>Select a patient from the sidebar to view their information, or create a new patient to get started</source>
        <extracomment>Empty state message</extracomment>
        <translation>Seleccione un paciente en la barra lateral para ver su información, o cree un paciente nuevo para empezar</translation>
    </message>
</context>
<context>
    <name>PatientHeader</name>
    <message>
        <source>Edit Patient Name</source>
        <extracomment>Edit patient name button and alert title</extracomment>
        <translation>Editar nombre del paciente</translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <extracomment>Delete patient button label</extracomment>
        <translation>Eliminar paciente</translation>
    </message>
    <message>
        <source>New Visit</source>
        <extracomment>New visit button label</extracomment>
        <translation>Nueva consulta</translation>
    </message>
    <message>
        <source>Create a new visit for this patient</source>
        <extracomment>New visit button help text</extracomment>
        <translation>Crear una consulta nueva para este paciente</translation>
    </message>
    <message>
        <source>Reminder</source>
        <extracomment>New reminder action pill</extracomment>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>New pregnancy tracking action pill</extracomment>
        <translation>Embarazo</translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>New custom tracking action pill</extracomment>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Patient name</source>
        <extracomment>Patient name field accessibility label</extracomment>
        <translation>Nombre del paciente</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save button</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete Patient?</source>
        <extracomment>Delete patient alert title</extracomment>
        <translation>¿Eliminar paciente?</translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>This patient was deleted elsewhere. Nothing more is saved to this record; copy what you need.</source>
        <extracomment>Patient record: the patient was deleted on another computer or in another window</extracomment>
        <translation>Este expediente fue eliminado en otro lugar. No se guarda nada más en él; copie lo que necesite.</translation>
    </message>
</context>
<context>
    <name>PatientInsuranceClaimsView</name>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation type="vanished">Cancelar</translation>
    </message>
    <message>
        <source>Insurance Claims</source>
        <extracomment>Patient insurance claims route title</extracomment>
        <translation>Reclamaciones de seguro</translation>
    </message>
    <message>
        <source>No claims yet</source>
        <extracomment>Patient insurance claims empty state</extracomment>
        <translation>Aún no hay reclamaciones</translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Insurer filter picker</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>Year</source>
        <extracomment>Year filter picker</extracomment>
        <translation>Año</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close button of the patient&apos;s read-only claims list</extracomment>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>PatientListRow</name>
    <message>
        <source>No visits yet</source>
        <extracomment>Caption for a patient with no recorded visits</extracomment>
        <translation>Sin consultas aún</translation>
    </message>
    <message>
        <source>Record open</source>
        <extracomment>Sidebar: what a screen reader adds to the patient whose record is open</extracomment>
        <translation>Expediente abierto</translation>
    </message>
</context>
<context>
    <name>PatientListView</name>
    <message>
        <source>Patients</source>
        <extracomment>Patients directory toolbar title</extracomment>
        <translation>Pacientes</translation>
    </message>
    <message>
        <source>New Patient</source>
        <extracomment>New patient button label
----------
New patient button/title</extracomment>
        <translation>Nuevo paciente</translation>
    </message>
    <message>
        <source>Create a new patient</source>
        <extracomment>Create new patient help text</extracomment>
        <translation>Crear un paciente nuevo</translation>
    </message>
    <message>
        <source>Add your first patient to start building your practice.</source>
        <extracomment>Patients directory empty state</extracomment>
        <translation>Agregue su primer paciente para empezar a formar su consulta.</translation>
    </message>
    <message>
        <source>All patients</source>
        <extracomment>Patients directory section header</extracomment>
        <translation>Todos los pacientes</translation>
    </message>
    <message numerus="yes">
        <source>%n patients</source>
        <extracomment>Patients directory count</extracomment>
        <translation>
            <numerusform>%n paciente</numerusform>
            <numerusform>%n pacientes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PatientRecordModel</name>
    <message>
        <source>Reminder</source>
        <extracomment>Follow-up kind in the patient&apos;s rail</extracomment>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Pregnancy</source>
        <extracomment>Follow-up kind in the patient&apos;s rail</extracomment>
        <translation>Embarazo</translation>
    </message>
    <message>
        <source>Custom</source>
        <extracomment>Follow-up kind in the patient&apos;s rail</extracomment>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1 and all their visits? This action cannot be undone.</source>
        <extracomment>Delete patient confirmation</extracomment>
        <translation>¿Seguro que desea eliminar a %1 y todas sus consultas? Esta acción no se puede deshacer.</translation>
    </message>
</context>
<context>
    <name>PatientRecordingsBrowserView</name>
    <message>
        <source>Back to record</source>
        <extracomment>Back to patient record</extracomment>
        <translation>Volver al expediente</translation>
    </message>
    <message>
        <source>Recordings</source>
        <extracomment>Recordings browser title</extracomment>
        <translation>Grabaciones</translation>
    </message>
    <message>
        <source>No recordings yet for this patient.</source>
        <extracomment>Empty recordings browser</extracomment>
        <translation>Este paciente aún no tiene grabaciones.</translation>
    </message>
</context>
<context>
    <name>PatientScheduleView</name>
    <message>
        <source>Patient Schedule</source>
        <extracomment>Toolbar button and view title for the schedule of patients with upcoming due dates</extracomment>
        <translation>Agenda de pacientes</translation>
    </message>
    <message>
        <source>No Active Schedules</source>
        <extracomment>Agenda empty-state title</extracomment>
        <translation>No hay seguimientos activos</translation>
    </message>
    <message>
        <source>Active follow-ups will appear here after you add them.</source>
        <extracomment>Agenda empty-state description</extracomment>
        <translation>Los seguimientos activos aparecerán aquí cuando los agregue.</translation>
    </message>
    <message>
        <source>Mark complete</source>
        <extracomment>Schedule row: complete timeline</extracomment>
        <translation>Marcar como completado</translation>
    </message>
</context>
<context>
    <name>PaymentEditorPopover</name>
    <message>
        <source>Payment status</source>
        <extracomment>Payment editor popover title</extracomment>
        <translation>Estado del pago</translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Status picker label</extracomment>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Amount paid field label</extracomment>
        <translation>Pagado</translation>
    </message>
    <message>
        <source>Difference</source>
        <extracomment>Difference label</extracomment>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Note (optional)</source>
        <extracomment>Reconciliation note field</extracomment>
        <translation>Nota (opcional)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save payment edits</extracomment>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>This screen is not available yet.</source>
        <extracomment>Placeholder of a screen that a later version brings</extracomment>
        <translation>Esta pantalla aún no está disponible.</translation>
    </message>
</context>
<context>
    <name>PregnancyDetailView</name>
    <message>
        <source>EDD</source>
        <extracomment>Estimated due date stat label</extracomment>
        <translation>FPP</translation>
    </message>
    <message>
        <source>Gestational age</source>
        <extracomment>Gestational age stat label</extracomment>
        <translation>Edad gestacional</translation>
    </message>
    <message>
        <source>Trimester</source>
        <extracomment>Trimester stat label</extracomment>
        <translation>Trimestre</translation>
    </message>
    <message>
        <source>Pregnancy dating</source>
        <extracomment>Saved pregnancy dating information section</extracomment>
        <translation>Datación del embarazo</translation>
    </message>
    <message>
        <source>Automatic milestones</source>
        <extracomment>Pregnancy milestones section label</extracomment>
        <translation>Hitos automáticos</translation>
    </message>
    <message>
        <source>Passed</source>
        <extracomment>Pregnancy milestone state, read by screen readers: its time has passed</extracomment>
        <translation>Pasado</translation>
    </message>
    <message>
        <source>Current</source>
        <extracomment>Pregnancy milestone state, read by screen readers: the pregnancy is at it now</extracomment>
        <translation>En curso</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <extracomment>Pregnancy milestone state, read by screen readers: still to come</extracomment>
        <translation>Próximo</translation>
    </message>
</context>
<context>
    <name>PregnancyTab</name>
    <message>
        <source>Dating method</source>
        <extracomment>Dating method section label</extracomment>
        <translation>Método de datación</translation>
    </message>
    <message>
        <source>Method data</source>
        <extracomment>Dating method fields section label</extracomment>
        <translation>Datos del método</translation>
    </message>
    <message>
        <source>Complete the fields to see the preview.</source>
        <extracomment>Placeholder when pregnancy preview fields are incomplete</extracomment>
        <translation>Complete los campos para ver la vista previa.</translation>
    </message>
    <message>
        <source>Preview</source>
        <extracomment>Pregnancy preview card title</extracomment>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>EDD</source>
        <translation>FPP</translation>
    </message>
    <message>
        <source>Gestational age</source>
        <translation>Edad gestacional</translation>
    </message>
    <message>
        <source>Trimester</source>
        <translation>Trimestre</translation>
    </message>
    <message>
        <source>Automatic milestones</source>
        <extracomment>Upcoming milestones label</extracomment>
        <translation>Hitos automáticos</translation>
    </message>
</context>
<context>
    <name>ProfileStatus</name>
    <message>
        <source>Your profile could not be read: %1</source>
        <extracomment>Provider profile: the stored profile could not be read; %1 is the reason</extracomment>
        <translation>No se pudo leer su perfil: %1</translation>
    </message>
    <message>
        <source>Your changes are not saved yet: %1</source>
        <extracomment>Provider profile: the last changes are not stored; %1 is the reason</extracomment>
        <translation>Sus cambios aún no se han guardado: %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <extracomment>Provider profile: changes waiting to be stored</extracomment>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Retry</source>
        <extracomment>Provider profile: try the failed read or save again</extracomment>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>ProviderProfileSettings</name>
    <message>
        <source>Profile</source>
        <extracomment>Settings section title: the doctor&apos;s identity</extracomment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Signature &amp; stamp</source>
        <extracomment>Settings section title</extracomment>
        <translation>Firma y sello</translation>
    </message>
    <message>
        <source>Insurance &amp; pricing</source>
        <extracomment>Settings section title</extracomment>
        <translation>Seguros y precios</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Open</source>
        <extracomment>Qt&apos;s file picker: the button that opens the chosen file</extracomment>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Qt&apos;s file picker: the button that saves under the chosen name</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Qt&apos;s file picker: the button that closes it without a file</extracomment>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>QPrintDialog</name>
    <message>
        <source>Print</source>
        <extracomment>Qt&apos;s print dialog: its title</extracomment>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <extracomment>Qt&apos;s print dialog: the button that prints</extracomment>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>&amp;Options &gt;&gt;</source>
        <extracomment>Qt&apos;s print dialog: the button that shows the copies and options</extracomment>
        <translation>&amp;Opciones &gt;&gt;</translation>
    </message>
    <message>
        <source>&amp;Options &lt;&lt;</source>
        <extracomment>Qt&apos;s print dialog: the button that hides the copies and options</extracomment>
        <translation>&amp;Opciones &lt;&lt;</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <extracomment>Qt&apos;s print dialog: the printer that writes a PDF file</extracomment>
        <translation>Imprimir en un archivo (PDF)</translation>
    </message>
    <message>
        <source>Local file</source>
        <extracomment>Qt&apos;s print dialog: where the PDF printer is</extracomment>
        <translation>Archivo local</translation>
    </message>
    <message>
        <source>Write PDF file</source>
        <extracomment>Qt&apos;s print dialog: what the PDF printer is</extracomment>
        <translation>Escribe un archivo PDF</translation>
    </message>
    <message>
        <source>All Pages</source>
        <extracomment>Qt&apos;s print dialog: which pages are printed</extracomment>
        <translation>Todas las páginas</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <extracomment>Qt&apos;s print dialog: which pages are printed</extracomment>
        <translation>Páginas impares</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <extracomment>Qt&apos;s print dialog: which pages are printed</extracomment>
        <translation>Páginas pares</translation>
    </message>
</context>
<context>
    <name>QPrintSettingsOutput</name>
    <message>
        <source>Copies</source>
        <extracomment>Qt&apos;s print dialog: a tab</extracomment>
        <translation>Copias</translation>
    </message>
    <message>
        <source>Options</source>
        <extracomment>Qt&apos;s print dialog: a tab</extracomment>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Print range</source>
        <extracomment>Qt&apos;s print dialog: the group of the pages printed</extracomment>
        <translation>Páginas que se imprimen</translation>
    </message>
    <message>
        <source>Print all</source>
        <extracomment>Qt&apos;s print dialog: every page</extracomment>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Pages from</source>
        <extracomment>Qt&apos;s print dialog: the pages from one number to another</extracomment>
        <translation>Páginas desde</translation>
    </message>
    <message>
        <source>to</source>
        <extracomment>Qt&apos;s print dialog: between the first and the last page number</extracomment>
        <translation>hasta</translation>
    </message>
    <message>
        <source>Pages</source>
        <extracomment>Qt&apos;s print dialog: the pages typed as a list</extracomment>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <extracomment>Qt&apos;s print dialog: all, odd or even pages</extracomment>
        <translation>Imprimir:</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <extracomment>Qt&apos;s print dialog: the group of the copies</extracomment>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Copies:</source>
        <extracomment>Qt&apos;s print dialog: the number of copies</extracomment>
        <translation>Copias:</translation>
    </message>
    <message>
        <source>Collate</source>
        <extracomment>Qt&apos;s print dialog: copies printed one whole copy after the other</extracomment>
        <translation>Intercalar</translation>
    </message>
    <message>
        <source>Reverse</source>
        <extracomment>Qt&apos;s print dialog: the last page first</extracomment>
        <translation>Orden inverso</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <extracomment>Qt&apos;s print dialog: the group of printing on both sides</extracomment>
        <translation>Impresión a doble cara</translation>
    </message>
    <message>
        <source>Off</source>
        <extracomment>Qt&apos;s print dialog: one side only</extracomment>
        <translation>No</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <extracomment>Qt&apos;s print dialog: both sides, turned over the long side</extracomment>
        <translation>Por el lado largo</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <extracomment>Qt&apos;s print dialog: both sides, turned over the short side</extracomment>
        <translation>Por el lado corto</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <extracomment>Qt&apos;s print dialog: the group of colour or grey</extracomment>
        <translation>Modo de color</translation>
    </message>
    <message>
        <source>Color</source>
        <extracomment>Qt&apos;s print dialog: printed in colour</extracomment>
        <translation>Color</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <extracomment>Qt&apos;s print dialog: printed in shades of grey</extracomment>
        <translation>Escala de grises</translation>
    </message>
</context>
<context>
    <name>QPrintWidget</name>
    <message>
        <source>Printer</source>
        <extracomment>Qt&apos;s print dialog: the group of the printer</extracomment>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <extracomment>Qt&apos;s print dialog: the printer&apos;s name</extracomment>
        <translation>&amp;Nombre:</translation>
    </message>
    <message>
        <source>P&amp;roperties</source>
        <extracomment>Qt&apos;s print dialog: the button that shows the printer&apos;s settings</extracomment>
        <translation>P&amp;ropiedades</translation>
    </message>
    <message>
        <source>Location:</source>
        <extracomment>Qt&apos;s print dialog: where the printer is</extracomment>
        <translation>Ubicación:</translation>
    </message>
    <message>
        <source>Type:</source>
        <extracomment>Qt&apos;s print dialog: what the printer is</extracomment>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Output &amp;file:</source>
        <extracomment>Qt&apos;s print dialog: the file the PDF printer writes</extracomment>
        <translation>&amp;Archivo de salida:</translation>
    </message>
</context>
<context>
    <name>QueuedInvoicePreviewView</name>
    <message>
        <source>Preview</source>
        <extracomment>Queued invoice preview title</extracomment>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Rotate</source>
        <extracomment>Rotate queued invoice preview clockwise</extracomment>
        <translation>Girar</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>Close queued invoice preview</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Invoice unavailable</source>
        <extracomment>Queued invoice preview unavailable title</extracomment>
        <translation>Factura no disponible</translation>
    </message>
    <message>
        <source>This invoice is no longer available in local storage.</source>
        <extracomment>Queued invoice preview unavailable description</extracomment>
        <translation>Esta factura ya no está disponible en el almacenamiento local.</translation>
    </message>
</context>
<context>
    <name>RecencyText</name>
    <message>
        <source>No visits yet</source>
        <extracomment>Agenda row recency when a patient has no visits</extracomment>
        <translation>Sin consultas aún</translation>
    </message>
</context>
<context>
    <name>RecordingSessionDetail</name>
    <message>
        <source>No transcript was saved for this recording.</source>
        <extracomment>Visit recording row: discarded without a transcript</extracomment>
        <translation>No se guardó ninguna transcripción de esta grabación.</translation>
    </message>
    <message>
        <source>No transcript — the audio expired before it was transcribed.</source>
        <extracomment>Visit recording row: expired before transcription</extracomment>
        <translation>Sin transcripción: el audio caducó antes de transcribirse.</translation>
    </message>
    <message>
        <source>Waiting to transcribe…</source>
        <extracomment>Visit recording row: queued for transcription</extracomment>
        <translation>En espera de transcripción…</translation>
    </message>
</context>
<context>
    <name>RecordingSessionDetailView</name>
    <message>
        <source>All recordings</source>
        <extracomment>Back to recordings list</extracomment>
        <translation>Todas las grabaciones</translation>
    </message>
</context>
<context>
    <name>RecordingToolbar</name>
    <message>
        <source>Recording — click to stop</source>
        <extracomment>Recording toolbar: recording, click stops</extracomment>
        <translation>Grabando: haga clic para detener</translation>
    </message>
    <message>
        <source>Recording</source>
        <extracomment>Visit recording state: capturing</extracomment>
        <translation>Grabando</translation>
    </message>
    <message>
        <source>Paused — click to resume recording</source>
        <extracomment>Recording toolbar: paused, click resumes</extracomment>
        <translation>En pausa: haga clic para reanudar la grabación</translation>
    </message>
    <message>
        <source>Not recording — click to record</source>
        <extracomment>Recording toolbar: idle, click starts</extracomment>
        <translation>Sin grabar: haga clic para grabar</translation>
    </message>
    <message>
        <source>No microphone was found</source>
        <extracomment>Recording toolbar: the last start found no audio input; a click tries again</extracomment>
        <translation>No se encontró ningún micrófono</translation>
    </message>
    <message>
        <source>The microphone could not be started</source>
        <extracomment>Recording toolbar: the audio input is there but could not be opened; a click tries again</extracomment>
        <translation>No se pudo iniciar el micrófono</translation>
    </message>
    <message>
        <source>The microphone could not be started. Check that no other program is using it, then click record again.</source>
        <extracomment>Shown beside the record button: the audio input is there but could not be opened</extracomment>
        <translation>No se pudo iniciar el micrófono. Compruebe que ningún otro programa lo esté usando y vuelva a hacer clic en grabar.</translation>
    </message>
</context>
<context>
    <name>RecordingToolbarButton</name>
    <message>
        <source>Close</source>
        <extracomment>Closes the note beside the record button that says why nothing was recorded</extracomment>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>RecordingsBrowser</name>
    <message numerus="yes">
        <source>%n visits (recordings)</source>
        <extracomment>Visit count summary in recordings browser</extracomment>
        <translation>
            <numerusform>%n consulta</numerusform>
            <numerusform>%n consultas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recordings</source>
        <extracomment>Recording count summary in recordings browser</extracomment>
        <translation>
            <numerusform>%n grabación</numerusform>
            <numerusform>%n grabaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>Transcribed</source>
        <extracomment>Recording status chip: transcribed</extracomment>
        <translation>Transcrita</translation>
    </message>
    <message>
        <source>Pending (recording)</source>
        <extracomment>Recording status chip: pending</extracomment>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Failed (recording)</source>
        <extracomment>Recording status chip: failed</extracomment>
        <translation>Fallida</translation>
    </message>
    <message>
        <source>Not transcribed</source>
        <extracomment>Recording status chip: audio expired before transcription</extracomment>
        <translation>Sin transcribir</translation>
    </message>
</context>
<context>
    <name>RecordingsRailCard</name>
    <message>
        <source>Recordings</source>
        <extracomment>Recordings rollup title</extracomment>
        <translation>Grabaciones</translation>
    </message>
</context>
<context>
    <name>ReminderDetailView</name>
    <message>
        <source>What&apos;s it for?</source>
        <extracomment>Reminder reason section</extracomment>
        <translation>¿Para qué es?</translation>
    </message>
    <message>
        <source>Reason for the reminder</source>
        <extracomment>Reminder reason field, read by screen readers</extracomment>
        <translation>Motivo del recordatorio</translation>
    </message>
    <message>
        <source>When?</source>
        <extracomment>Reminder timing section</extracomment>
        <translation>¿Cuándo?</translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation>Fecha</translation>
    </message>
</context>
<context>
    <name>ReminderTab</name>
    <message>
        <source>What&apos;s it for?</source>
        <extracomment>Reminder reason section</extracomment>
        <translation>¿Para qué es?</translation>
    </message>
    <message>
        <source>Reason for the reminder</source>
        <extracomment>Reminder reason field, read by screen readers</extracomment>
        <translation>Motivo del recordatorio</translation>
    </message>
    <message>
        <source>When?</source>
        <extracomment>Reminder timing section</extracomment>
        <translation>¿Cuándo?</translation>
    </message>
    <message>
        <source>Notify me by</source>
        <extracomment>Notify channel section</extracomment>
        <translation>Notificarme por</translation>
    </message>
    <message>
        <source>You&apos;ll be notified automatically</source>
        <extracomment>Notification is implicit, not a choice</extracomment>
        <translation>Se le notificará automáticamente</translation>
    </message>
    <message>
        <source>WhatsApp</source>
        <translation>WhatsApp</translation>
    </message>
    <message>
        <source>Coming soon</source>
        <extracomment>Coming soon help text</extracomment>
        <translation>Próximamente</translation>
    </message>
</context>
<context>
    <name>ReportInvoiceDetailModel</name>
    <message>
        <source>Pending</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Processing</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation>Procesando</translation>
    </message>
    <message>
        <source>Ready</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Needs review</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation>Necesita revisión</translation>
    </message>
    <message>
        <source>Failed</source>
        <extracomment>Invoice extraction state</extracomment>
        <translation>Falló</translation>
    </message>
</context>
<context>
    <name>ReportInvoiceDetailView</name>
    <message>
        <source>Invoice details</source>
        <extracomment>Report invoice detail title</extracomment>
        <translation>Detalles de la factura</translation>
    </message>
    <message>
        <source>No visit is linked to this invoice.</source>
        <extracomment>Report invoice detail unlinked visit note</extracomment>
        <translation>Esta factura no está vinculada a ninguna consulta.</translation>
    </message>
    <message>
        <source>Invoice unavailable</source>
        <extracomment>Report invoice detail unavailable title</extracomment>
        <translation>Factura no disponible</translation>
    </message>
    <message>
        <source>This invoice is no longer available in local storage.</source>
        <extracomment>Report invoice detail unavailable description</extracomment>
        <translation>Esta factura ya no está disponible en el almacenamiento local.</translation>
    </message>
</context>
<context>
    <name>ReportInvoiceList</name>
    <message>
        <source>Invoices included in this report</source>
        <extracomment>Section header: invoices backing this report&apos;s totals</extracomment>
        <translation>Facturas incluidas en este reporte</translation>
    </message>
    <message>
        <source>Invoices not included in this backup</source>
        <extracomment>Claim report whose invoices were excluded from a backup</extracomment>
        <translation>Facturas no incluidas en esta copia de seguridad</translation>
    </message>
    <message>
        <source>This report kept its totals and payment status, but its invoices weren&apos;t part of the backup.</source>
        <extracomment>Explanation for an empty restored report invoice list</extracomment>
        <translation>Este reporte conservó sus totales y el estado del pago, pero sus facturas no formaban parte de la copia de seguridad.</translation>
    </message>
    <message>
        <source>Open invoice details</source>
        <extracomment>Included invoice row accessibility hint</extracomment>
        <translation>Abrir el detalle de la factura</translation>
    </message>
    <message>
        <source>Change Patient…</source>
        <extracomment>Reopen a filed claim&apos;s visit matcher to relink it</extracomment>
        <translation>Cambiar paciente…</translation>
    </message>
    <message>
        <source>Send Back to Review</source>
        <extracomment>Return a filed claim to the needs-review queue</extracomment>
        <translation>Devolver a revisión</translation>
    </message>
    <message>
        <source>Total</source>
        <extracomment>Included-invoices total row</extracomment>
        <translation>Total</translation>
    </message>
    <message>
        <source>No placeholder invoices were created during restore.</source>
        <extracomment>Restored report backup omission note</extracomment>
        <translation>No se crearon facturas de sustitución al restaurar.</translation>
    </message>
    <message>
        <source>Only the summary is sent to the insurer. This list is your own backup of which invoices make up the total.</source>
        <extracomment>Explains the included-invoices list is the doctor&apos;s own backup, not sent to the insurer</extracomment>
        <translation>A la aseguradora solo se envía el resumen. Esta lista es su propio respaldo de las facturas que forman el total.</translation>
    </message>
</context>
<context>
    <name>ReviewFieldRow</name>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation>Número de afiliado</translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation>Fecha de servicio</translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation>Monto reclamado</translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>%1, low confidence</source>
        <extracomment>Accessible label for a field needing attention</extracomment>
        <translation>%1, confianza baja</translation>
    </message>
    <message>
        <source>Check</source>
        <extracomment>Inline marker on a low-confidence/missing field</extracomment>
        <translation>Revisar</translation>
    </message>
    <message>
        <source>Date</source>
        <extracomment>Date field accessibility label</extracomment>
        <translation>Fecha</translation>
    </message>
</context>
<context>
    <name>ReviewVisitMatcher</name>
    <message>
        <source>Change visit</source>
        <extracomment>Remove the selected visit</extracomment>
        <translation>Cambiar consulta</translation>
    </message>
    <message>
        <source>Search patient, date, insurer, or ID</source>
        <extracomment>Visit matcher search field placeholder</extracomment>
        <translation>Buscar paciente, fecha, aseguradora o cédula</translation>
    </message>
    <message>
        <source>Likely visits</source>
        <extracomment>Visit matcher: ranked suggestions header</extracomment>
        <translation>Consultas probables</translation>
    </message>
    <message>
        <source>Browse recent visits…</source>
        <extracomment>Visit matcher: date-grouped browse action</extracomment>
        <translation>Ver consultas recientes…</translation>
    </message>
    <message>
        <source>Leave unlinked</source>
        <extracomment>Visit matcher: explicit no-visit action</extracomment>
        <translation>Dejar sin vincular</translation>
    </message>
    <message>
        <source>Kept unlinked for now. Choose a visit before Confirm &amp; Ready.</source>
        <extracomment>Visit matcher: unlinked acknowledgement</extracomment>
        <translation>Sin vincular por ahora. Elija una consulta antes de «Confirmar y lista».</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Profile</source>
        <extracomment>Settings section: doctor identity</extracomment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Signature &amp; stamp</source>
        <extracomment>Settings section: signature and stamp</extracomment>
        <translation>Firma y sello</translation>
    </message>
    <message>
        <source>Insurance &amp; pricing</source>
        <extracomment>Settings section: insurers and visit pricing</extracomment>
        <translation>Seguros y precios</translation>
    </message>
    <message>
        <source>General</source>
        <extracomment>Settings section: language, appearance, attachments</extracomment>
        <translation>General</translation>
    </message>
    <message>
        <source>Sync</source>
        <extracomment>Settings section: synchronization between the doctor&apos;s devices</extracomment>
        <translation>Sincronización</translation>
    </message>
    <message>
        <source>Backup &amp; recovery</source>
        <extracomment>Settings section: encrypted export/import, automatic backups</extracomment>
        <translation>Copias y recuperación</translation>
    </message>
    <message>
        <source>Storage</source>
        <extracomment>Settings section: storage optimization and diagnostics</extracomment>
        <translation>Almacenamiento</translation>
    </message>
    <message>
        <source>Practice</source>
        <extracomment>Settings group: the doctor&apos;s clinical/business identity</extracomment>
        <translation>Consultorio</translation>
    </message>
    <message>
        <source>App</source>
        <extracomment>Settings group: app preferences</extracomment>
        <translation>Aplicación</translation>
    </message>
    <message>
        <source>Data &amp; security</source>
        <extracomment>Settings group: data, backups, privacy</extracomment>
        <translation>Datos y seguridad</translation>
    </message>
</context>
<context>
    <name>SettingsRail</name>
    <message>
        <source>Settings</source>
        <extracomment>In-body settings page title</extracomment>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Current section</source>
        <extracomment>Settings&apos; rail: what a screen reader adds to the section shown</extracomment>
        <translation>Sección actual</translation>
    </message>
</context>
<context>
    <name>SettlementDeskPage</name>
    <message>
        <source>Add Claims…</source>
        <extracomment>Add claim action</extracomment>
        <translation>Agregar reclamaciones…</translation>
    </message>
    <message>
        <source>Drop claims here</source>
        <extracomment>Settlement Desk first-use empty state title</extracomment>
        <translation>Suelte las reclamaciones aquí</translation>
    </message>
    <message>
        <source>Photos or PDFs, in any order. Mivra reads each one and files it to the right patient. Invoices scanned on your iPhone land here too.</source>
        <extracomment>Settlement Desk first-use empty state description</extracomment>
        <translation type="vanished">Fotos o PDF, en cualquier orden. Mivra lee cada una y la archiva con el paciente correcto. Las facturas escaneadas en su iPhone también llegan aquí.</translation>
    </message>
    <message>
        <source>Invoice reading is paused because no account is currently available.</source>
        <extracomment>Not-connected banner: queued claims can&apos;t be read yet</extracomment>
        <translation>La lectura de facturas está en pausa porque no hay ninguna cuenta disponible en este momento.</translation>
    </message>
    <message>
        <source>Connect account</source>
        <extracomment>Not-connected banner: clearing action</extracomment>
        <translation>Conectar cuenta</translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Section error clearing action</extracomment>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>All caught up</source>
        <extracomment>Attention shelf: no actionable claims</extracomment>
        <translation>Todo al día</translation>
    </message>
    <message>
        <source>Previous month</source>
        <extracomment>Ledger month control: step back</extracomment>
        <translation>Mes anterior</translation>
    </message>
    <message>
        <source>Next month</source>
        <extracomment>Ledger month control: step forward</extracomment>
        <translation>Mes siguiente</translation>
    </message>
    <message>
        <source>No reports for this month yet.</source>
        <extracomment>Empty ledger main section</extracomment>
        <translation>Todavía no hay reportes para este mes.</translation>
    </message>
    <message>
        <source>Awaiting from earlier</source>
        <extracomment>Persistent older-unpaid ledger section header</extracomment>
        <translation>Pendientes de meses anteriores</translation>
    </message>
    <message>
        <source>Photos or PDFs, in any order. Mivra reads each one and files it to the right patient.</source>
        <extracomment>Settlement Desk first-use empty state description</extracomment>
        <translation>Fotos o PDF, en cualquier orden. Mivra lee cada una y la archiva con el paciente correcto.</translation>
    </message>
</context>
<context>
    <name>SidebarDestinationRow</name>
    <message>
        <source>Current page</source>
        <extracomment>Sidebar: what a screen reader adds to the destination shown</extracomment>
        <translation>Página actual</translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Home</source>
        <extracomment>Sidebar destination: Visit Home</extracomment>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Patients</source>
        <extracomment>Sidebar destination: patient directory</extracomment>
        <translation>Pacientes</translation>
    </message>
    <message>
        <source>Insurance</source>
        <extracomment>Sidebar destination: insurance section</extracomment>
        <translation>Seguros</translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Sidebar destination: settings</extracomment>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Search patients</source>
        <extracomment>Placeholder and accessibility label of the sidebar&apos;s patient search</extracomment>
        <translation>Buscar pacientes</translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Accessibility label of the button that empties the sidebar search</extracomment>
        <translation>Borrar búsqueda</translation>
    </message>
    <message>
        <source>Results</source>
        <extracomment>Sidebar header above patient search matches</extracomment>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Recent Patients</source>
        <extracomment>Sidebar header above the most recently seen patients</extracomment>
        <translation>Pacientes recientes</translation>
    </message>
    <message>
        <source>No patients match your search.</source>
        <extracomment>Sidebar empty state when the search field matches nobody</extracomment>
        <translation>Ningún paciente coincide con su búsqueda.</translation>
    </message>
    <message>
        <source>Patients you&apos;ve seen will appear here.</source>
        <extracomment>Sidebar empty state when there are no recent patients yet</extracomment>
        <translation>Aquí aparecerán los pacientes que ha atendido.</translation>
    </message>
    <message>
        <source>Sync was recently turned on — data on this device may be incomplete until the first full sync finishes.</source>
        <extracomment>Sidebar banner shown while a device is still catching up on a mass sync</extracomment>
        <translation>La sincronización se activó hace poco: los datos de este dispositivo pueden estar incompletos hasta que termine la primera sincronización completa.</translation>
    </message>
</context>
<context>
    <name>SignatureCropSheet</name>
    <message>
        <source>Frame your signature</source>
        <extracomment>Crop title</extracomment>
        <translation>Encuadre su firma</translation>
    </message>
    <message>
        <source>Drag the corners so the box hugs just your signature. We&apos;ll remove the paper.</source>
        <extracomment>Crop help</extracomment>
        <translation>Arrastre las esquinas para que el recuadro abarque solo su firma. Quitaremos el papel.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel crop</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Use this signature</source>
        <extracomment>Confirm crop</extracomment>
        <translation>Usar esta firma</translation>
    </message>
</context>
<context>
    <name>SignatureDrawSheet</name>
    <message>
        <source>Draw your signature</source>
        <extracomment>Draw signature title</extracomment>
        <translation>Dibuje su firma</translation>
    </message>
    <message>
        <source>Sign with your mouse or trackpad. We&apos;ll drop the background automatically.</source>
        <extracomment>Draw signature help</extracomment>
        <translation>Firme con el ratón o el trackpad. Quitamos el fondo automáticamente.</translation>
    </message>
    <message>
        <source>Sign here</source>
        <extracomment>Empty signature canvas hint</extracomment>
        <translation>Firme aquí</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Clear drawn signature</extracomment>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel drawing</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Use this signature</source>
        <extracomment>Confirm drawn signature</extracomment>
        <translation>Usar esta firma</translation>
    </message>
</context>
<context>
    <name>SignatureStampTab</name>
    <message>
        <source>Signature</source>
        <extracomment>Field</extracomment>
        <translation>Firma</translation>
    </message>
    <message>
        <source>No signature yet</source>
        <extracomment>Empty signature state</extracomment>
        <translation>Aún no hay firma</translation>
    </message>
    <message>
        <source>Draw…</source>
        <extracomment>Draw signature with mouse or trackpad</extracomment>
        <translation>Dibujar…</translation>
    </message>
    <message>
        <source>Upload…</source>
        <extracomment>Upload a signature image</extracomment>
        <translation>Subir…</translation>
    </message>
    <message>
        <source>Remove signature</source>
        <extracomment>Remove signature</extracomment>
        <translation>Quitar la firma</translation>
    </message>
    <message>
        <source>Stamp</source>
        <extracomment>Field</extracomment>
        <translation>Sello</translation>
    </message>
    <message>
        <source>No stamp yet</source>
        <extracomment>Empty stamp state</extracomment>
        <translation>Aún no hay sello</translation>
    </message>
    <message>
        <source>Edit…</source>
        <extracomment>Edit stamp</extracomment>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Generate or upload…</source>
        <extracomment>Create stamp</extracomment>
        <translation>Generar o subir…</translation>
    </message>
    <message>
        <source>Remove stamp</source>
        <extracomment>Remove stamp</extracomment>
        <translation>Quitar el sello</translation>
    </message>
    <message>
        <source>Choose a picture of your signature</source>
        <extracomment>File dialog title: choosing a signature picture</extracomment>
        <translation>Elija una imagen de su firma</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>Close stamp editor</extracomment>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Remove your signature?</source>
        <extracomment>Confirmation title before the signature is removed from the profile</extracomment>
        <translation>¿Quitar su firma?</translation>
    </message>
    <message>
        <source>Remove your stamp?</source>
        <extracomment>Confirmation title before the stamp is removed from the profile</extracomment>
        <translation>¿Quitar su sello?</translation>
    </message>
    <message>
        <source>Claim forms will be made without it until you add a new one.</source>
        <extracomment>Confirmation text before the signature or stamp is removed</extracomment>
        <translation>Los formularios de reclamación se harán sin esta imagen hasta que agregue otra.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel removing the signature or stamp</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Remove</source>
        <extracomment>Confirm removing the signature or stamp</extracomment>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>SpeechModelChooser</name>
    <message>
        <source>Checking the transcription model…</source>
        <extracomment>Transcription model: a model file is being checked</extracomment>
        <translation>Comprobando el modelo de transcripción…</translation>
    </message>
    <message>
        <source>That file is not a multilingual Whisper model. Choose a ggml model file such as ggml-base.bin or ggml-small.bin.</source>
        <extracomment>Transcription model: the picked file was not taken</extracomment>
        <translation>Ese archivo no es un modelo Whisper multilingüe. Elija un archivo de modelo ggml, como ggml-base.bin o ggml-small.bin.</translation>
    </message>
    <message>
        <source>No transcription model is installed. Recordings wait until you choose one; nothing is downloaded.</source>
        <extracomment>Transcription model: none chosen</extracomment>
        <translation>No hay ningún modelo de transcripción instalado. Las grabaciones esperan hasta que elija uno; no se descarga nada.</translation>
    </message>
    <message>
        <source>The transcription model file is no longer there. Choose it again.</source>
        <extracomment>Transcription model: the chosen file is gone</extracomment>
        <translation>El archivo del modelo de transcripción ya no está. Elíjalo de nuevo.</translation>
    </message>
    <message>
        <source>The transcription model file could not be loaded. Choose another one.</source>
        <extracomment>Transcription model: the chosen file does not load</extracomment>
        <translation>No se pudo cargar el archivo del modelo de transcripción. Elija otro.</translation>
    </message>
    <message>
        <source>Transcription model: %1</source>
        <extracomment>Transcription model: installed, with its file name</extracomment>
        <translation>Modelo de transcripción: %1</translation>
    </message>
</context>
<context>
    <name>SpeechModelNotice</name>
    <message>
        <source>Choose Model…</source>
        <extracomment>Button: choose the transcription model file</extracomment>
        <translation>Elegir modelo…</translation>
    </message>
    <message>
        <source>Choose a transcription model</source>
        <extracomment>File dialog title: choosing the transcription model</extracomment>
        <translation>Elegir un modelo de transcripción</translation>
    </message>
    <message>
        <source>Whisper models (*.bin)</source>
        <translation>Modelos Whisper (*.bin)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>StampEditor</name>
    <message>
        <source>Generate one instead</source>
        <extracomment>Switch from uploaded to generated stamp</extracomment>
        <translation>Generar uno</translation>
    </message>
    <message>
        <source>Style</source>
        <extracomment>Stamp style picker</extracomment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Ink color</source>
        <extracomment>Stamp color</extracomment>
        <translation>Color de tinta</translation>
    </message>
    <message>
        <source>Include date</source>
        <extracomment>Stamp date toggle</extracomment>
        <translation>Incluir fecha</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>Stamp title</extracomment>
        <translation>Título</translation>
    </message>
    <message>
        <source>Specialty</source>
        <extracomment>Stamp specialty</extracomment>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>License</source>
        <extracomment>Stamp medicalLicenseNumber</extracomment>
        <translation>Exequátur</translation>
    </message>
    <message>
        <source>Label</source>
        <extracomment>Exequatur label</extracomment>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Date format</source>
        <extracomment>Stamp date format</extracomment>
        <translation>Formato de fecha</translation>
    </message>
    <message>
        <source>Upload my own stamp…</source>
        <extracomment>Upload custom stamp</extracomment>
        <translation>Subir mi propio sello…</translation>
    </message>
    <message>
        <source>Choose your stamp</source>
        <extracomment>File dialog title: choosing a stamp picture</extracomment>
        <translation>Elija su sello</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)</translation>
    </message>
</context>
<context>
    <name>SyncLockoutPage</name>
    <message>
        <source>Sync is turned off</source>
        <extracomment>Lockout title</extracomment>
        <translation>La sincronización está desactivada</translation>
    </message>
    <message>
        <source>Sync was turned off on another of your devices, so that device holds the working copy of the data. To use Mivra here, turn sync back on — this device will re-join and download the records.</source>
        <extracomment>Lockout explanation</extracomment>
        <translation type="vanished">La sincronización se desactivó en otro de sus dispositivos, así que ese dispositivo tiene la copia de trabajo de los datos. Para usar Mivra aquí, vuelva a activar la sincronización: este dispositivo se unirá de nuevo y descargará los registros.</translation>
    </message>
    <message>
        <source>Turn on sync</source>
        <extracomment>Lockout enable button</extracomment>
        <translation>Activar sincronización</translation>
    </message>
    <message>
        <source>Sync was turned off on another of your devices, so that device holds the working copy of the data. To use Mivra here, turn sync back on — this device will re-join, send any changes it kept and download the records.</source>
        <extracomment>Lockout explanation</extracomment>
        <translation>La sincronización se desactivó en otro de sus dispositivos, así que ese dispositivo tiene la copia de trabajo de los datos. Para usar Mivra aquí, vuelva a activar la sincronización: este dispositivo se unirá de nuevo, enviará los cambios que conservó y descargará los registros.</translation>
    </message>
    <message>
        <source>Download Backup</source>
        <extracomment>Backup download sheet title</extracomment>
        <translation>Descargar copia de seguridad</translation>
    </message>
</context>
<context>
    <name>SyncLockoutView</name>
    <message>
        <source>Sync is turned on, but Mivra could not restart itself. Quit Mivra and open it again.</source>
        <extracomment>Lockout screen: the relaunch after turning sync on did not start a new instance</extracomment>
        <translation>La sincronización está activada, pero Mivra no pudo reiniciarse. Salga de Mivra y ábralo de nuevo.</translation>
    </message>
    <message>
        <source>This computer&apos;s records were removed from it after a sealed backup of them was stored. Every change made here had reached the server, so turning sync on brings them all back.</source>
        <extracomment>Lockout screen: the records were removed from this device after a backup</extracomment>
        <translation>Los registros de esta computadora se quitaron de ella después de guardar una copia de seguridad cifrada. Todos los cambios hechos aquí habían llegado al servidor, así que al activar la sincronización vuelven todos.</translation>
    </message>
    <message numerus="yes">
        <source>This computer&apos;s records are kept: %n change(s) made here had not reached the server. Turning sync on sends them.</source>
        <extracomment>Lockout screen: the records are kept because changes made here never reached the server; %n how many</extracomment>
        <translation>
            <numerusform>Los registros de esta computadora se conservan: %n cambio hecho aquí no había llegado al servidor. Al activar la sincronización se envía.</numerusform>
            <numerusform>Los registros de esta computadora se conservan: %n cambios hechos aquí no habían llegado al servidor. Al activar la sincronización se envían.</numerusform>
        </translation>
    </message>
    <message>
        <source>This computer&apos;s records are kept: whether every change made here had reached the server could not be told. Turning sync on sends any that had not.</source>
        <extracomment>Lockout screen: the records are kept because it is unknown whether the server holds every change</extracomment>
        <translation>Los registros de esta computadora se conservan: no se pudo saber si todos los cambios hechos aquí habían llegado al servidor. Al activar la sincronización se envían los que no llegaron.</translation>
    </message>
    <message>
        <source>This computer&apos;s records are kept: no backup of them could be stored. Turning sync on sends any change made here that had not reached the server.</source>
        <extracomment>Lockout screen: the records are kept because no backup could be stored first</extracomment>
        <translation>Los registros de esta computadora se conservan: no se pudo guardar una copia de seguridad de ellos. Al activar la sincronización se envía todo cambio hecho aquí que no había llegado al servidor.</translation>
    </message>
</context>
<context>
    <name>SyncSettingsSection</name>
    <message>
        <source>Sync between your devices</source>
        <extracomment>Settings: sync row title</extracomment>
        <translation>Sincronización entre sus dispositivos</translation>
    </message>
    <message>
        <source>Last successful sync</source>
        <extracomment>Sync status row label</extracomment>
        <translation>Última sincronización correcta</translation>
    </message>
    <message>
        <source>Last attempt</source>
        <extracomment>Sync status row label</extracomment>
        <translation>Último intento</translation>
    </message>
    <message>
        <source>Waiting</source>
        <extracomment>Sync status row label: remaining sync work</extracomment>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Sync Now</source>
        <extracomment>Settings: retry sync button</extracomment>
        <translation>Sincronizar ahora</translation>
    </message>
    <message>
        <source>Server</source>
        <extracomment>Sync settings: the practice&apos;s server address</extracomment>
        <translation>Servidor</translation>
    </message>
    <message>
        <source>User name</source>
        <extracomment>Sync settings: the user name on the practice&apos;s server</extracomment>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <extracomment>Sync settings: the password on the practice&apos;s server</extracomment>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Stored — type to replace it</source>
        <extracomment>Sync settings: placeholder when a password is stored already</extracomment>
        <translation>Guardada: escriba otra para reemplazarla</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Sync settings: store the server settings</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>12 words</source>
        <extracomment>Sync settings: the practice&apos;s 12-word code, typed on a device that joins</extracomment>
        <translation>12 palabras</translation>
    </message>
    <message>
        <source>The practice&apos;s 12 words, in order</source>
        <extracomment>Sync settings: placeholder of the practice&apos;s 12-word code</extracomment>
        <translation>Las 12 palabras del consultorio, en orden</translation>
    </message>
    <message>
        <source>Use</source>
        <extracomment>Sync settings: keep the practice&apos;s 12 words on this device</extracomment>
        <translation>Usar</translation>
    </message>
    <message>
        <source>Turn on sync?</source>
        <extracomment>Enable sync confirm title</extracomment>
        <translation>¿Activar la sincronización?</translation>
    </message>
    <message>
        <source>Your patient records — including audio recordings and scanned documents — are end-to-end encrypted, so only your devices can read them. Not even the server&apos;s owner can. Turning on sync lets every device of your practice see the same data. Mivra will restart to begin syncing.</source>
        <extracomment>Enable sync explanation</extracomment>
        <translation>Los expedientes de sus pacientes, incluidas las grabaciones de audio y los documentos escaneados, están cifrados de extremo a extremo, así que solo sus dispositivos pueden leerlos. Ni siquiera el dueño del servidor puede. Al activar la sincronización, todos los dispositivos de su consultorio verán los mismos datos. Mivra se reiniciará para empezar a sincronizar.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Turn on</source>
        <extracomment>Confirm enable sync</extracomment>
        <translation>Activar</translation>
    </message>
    <message>
        <source>Turn off sync?</source>
        <extracomment>Disable sync confirm title</extracomment>
        <translation>¿Desactivar la sincronización?</translation>
    </message>
    <message>
        <source>Syncing will pause. This device keeps all records, and your encrypted data stays safely on the server, ready to resume. Your other devices lock until you turn sync back on; each keeps a backup, and removes its local copy only when the server holds all of its changes.</source>
        <extracomment>Disable sync explanation</extracomment>
        <translation>La sincronización se detendrá. Este dispositivo conserva todos los expedientes y sus datos cifrados quedan seguros en el servidor, listos para continuar. Sus otros dispositivos se bloquean hasta que vuelva a activar la sincronización; cada uno guarda una copia de seguridad y solo borra su copia local cuando el servidor tiene todos sus cambios.</translation>
    </message>
    <message>
        <source>Turn off</source>
        <extracomment>Confirm disable sync</extracomment>
        <translation>Desactivar</translation>
    </message>
</context>
<context>
    <name>SyncStatusPresentation</name>
    <message>
        <source>Off — data stays only on this device.</source>
        <comment>Sync off subtitle</comment>
        <translation>Desactivada: los datos quedan solo en este dispositivo.</translation>
    </message>
    <message>
        <source>Sync didn&apos;t start on this launch</source>
        <comment>Sync status: preference on, engine not started</comment>
        <translation>La sincronización no se inició en este arranque</translation>
    </message>
    <message>
        <source>Quit and reopen Mivra to start syncing. Your records stay on this device.</source>
        <comment>Sync status: relaunch to start sync</comment>
        <translation>Cierre y vuelva a abrir Mivra para empezar a sincronizar. Sus expedientes se quedan en este dispositivo.</translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t read this device&apos;s identity from the keychain, so it stayed local-only. Unlock the keychain if asked, then quit and reopen Mivra. Your records stay on this device.</source>
        <comment>Sync status: device identity unavailable recovery</comment>
        <translation>Mivra no pudo leer la identidad de este dispositivo en el llavero, así que siguió solo en local. Desbloquee el llavero si se lo pide y luego cierre y vuelva a abrir Mivra. Sus expedientes se quedan en este dispositivo.</translation>
    </message>
    <message>
        <source>Checking the sync account…</source>
        <comment>Sync status: checking account</comment>
        <translation>Comprobando la cuenta de sincronización…</translation>
    </message>
    <message>
        <source>No sync server set up</source>
        <comment>Sync status: no server or user configured</comment>
        <translation>No hay servidor de sincronización configurado</translation>
    </message>
    <message>
        <source>Enter the practice&apos;s server address, user name and password below to resume syncing. Your records stay on this device meanwhile.</source>
        <comment>Sync status: no server configured recovery</comment>
        <translation>Escriba abajo la dirección del servidor del consultorio, el usuario y la contraseña para reanudar la sincronización. Mientras tanto, sus expedientes se quedan en este dispositivo.</translation>
    </message>
    <message>
        <source>The sync server refused this account</source>
        <comment>Sync status: server refused the credentials</comment>
        <translation>El servidor de sincronización rechazó esta cuenta</translation>
    </message>
    <message>
        <source>Check the user name and password below, and that this user may use the practice&apos;s database, to resume syncing.</source>
        <comment>Sync status: server refused the credentials recovery</comment>
        <translation>Revise abajo el usuario y la contraseña, y que ese usuario pueda usar la base de datos del consultorio, para reanudar la sincronización.</translation>
    </message>
    <message>
        <source>The sync server can&apos;t be reached</source>
        <comment>Sync status: server temporarily unavailable</comment>
        <translation>No se puede conectar con el servidor de sincronización</translation>
    </message>
    <message>
        <source>Check this device&apos;s internet connection and that the practice&apos;s server is running. Mivra resumes syncing afterwards.</source>
        <comment>Sync status: server temporarily unavailable recovery</comment>
        <translation>Revise la conexión a internet de este dispositivo y que el servidor del consultorio esté funcionando. Después, Mivra reanuda la sincronización.</translation>
    </message>
    <message>
        <source>Can&apos;t check your sync account right now</source>
        <comment>Sync status: account status unknown</comment>
        <translation>No se puede comprobar su cuenta de sincronización ahora</translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t check the account with the sync server. Check this device&apos;s internet connection and the server&apos;s certificate, then choose Sync Now.</source>
        <comment>Sync status: account status unknown recovery</comment>
        <translation>Mivra no pudo comprobar la cuenta con el servidor de sincronización. Revise la conexión a internet de este dispositivo y el certificado del servidor, y luego elija «Sincronizar ahora».</translation>
    </message>
    <message>
        <source>This device needs the practice&apos;s 12 words</source>
        <comment>Sync status: sync key missing</comment>
        <translation>Este dispositivo necesita las 12 palabras del consultorio</translation>
    </message>
    <message>
        <source>Mivra reached the sync server but can&apos;t read the practice&apos;s records without the practice&apos;s 12-word code. Enter the 12 words below, then choose Sync Now.</source>
        <comment>Sync status: sync key missing recovery</comment>
        <translation>Mivra llegó al servidor de sincronización, pero no puede leer los expedientes del consultorio sin su código de 12 palabras. Escriba abajo las 12 palabras y luego elija «Sincronizar ahora».</translation>
    </message>
    <message>
        <source>Preparing downloaded files…</source>
        <comment>Sync status: materializing files</comment>
        <translation>Preparando los archivos descargados…</translation>
    </message>
    <message>
        <source>The transfer finished. Files are still being saved on this device.</source>
        <comment>Sync status: materializing files explanation</comment>
        <translation>La transferencia terminó. Los archivos todavía se están guardando en este dispositivo.</translation>
    </message>
    <message>
        <source>Uploading changes to the sync server…</source>
        <comment>Sync status: uploading</comment>
        <translation>Subiendo cambios al servidor de sincronización…</translation>
    </message>
    <message>
        <source>Downloading changes from the sync server…</source>
        <comment>Sync status: downloading</comment>
        <translation>Descargando cambios del servidor de sincronización…</translation>
    </message>
    <message>
        <source>Syncing with the sync server…</source>
        <comment>Sync status: syncing</comment>
        <translation>Sincronizando con el servidor de sincronización…</translation>
    </message>
    <message>
        <source>Waiting for the first sync to finish</source>
        <comment>Sync status: no attempt yet</comment>
        <translation>Esperando a que termine la primera sincronización</translation>
    </message>
    <message>
        <source>Last sync attempt failed</source>
        <comment>Sync status: last attempt failed</comment>
        <translation>El último intento de sincronización falló</translation>
    </message>
    <message>
        <source>Last sync didn&apos;t finish everything</source>
        <comment>Sync status: last attempt incomplete</comment>
        <translation>La última sincronización no terminó todo</translation>
    </message>
    <message>
        <source>Synced with the sync server</source>
        <comment>Sync status: last attempt succeeded</comment>
        <translation>Sincronizado con el servidor de sincronización</translation>
    </message>
    <message>
        <source>The sync server confirmed every new and changed record from this device. Deleted records aren&apos;t confirmed one by one, and other devices update when they next sync.</source>
        <comment>Sync status: success scope and limits</comment>
        <translation>El servidor de sincronización confirmó cada registro nuevo o modificado de este dispositivo. Los registros eliminados no se confirman uno por uno, y los otros dispositivos se actualizan en su próxima sincronización.</translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t reach the sync server. Check this device&apos;s internet connection; sync retries automatically.</source>
        <comment>Sync failure: network</comment>
        <translation>Mivra no pudo conectar con el servidor de sincronización. Revise la conexión a internet de este dispositivo; la sincronización se reintenta sola.</translation>
    </message>
    <message>
        <source>The sync server didn&apos;t accept the user name and password. Check them in the sync settings.</source>
        <comment>Sync failure: not authenticated</comment>
        <translation>El servidor de sincronización no aceptó el usuario y la contraseña. Revíselos en la configuración de sincronización.</translation>
    </message>
    <message>
        <source>The sync account is temporarily unavailable. Try again later.</source>
        <comment>Sync failure: account temporarily unavailable</comment>
        <translation>La cuenta de sincronización no está disponible por ahora. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>The sync server&apos;s storage is full. Free up space on the server; changes stay on this device until then.</source>
        <comment>Sync failure: quota exceeded</comment>
        <translation>El almacenamiento del servidor de sincronización está lleno. Libere espacio en el servidor; mientras tanto, los cambios se quedan en este dispositivo.</translation>
    </message>
    <message>
        <source>The sync server is busy or temporarily unavailable. Mivra will try again automatically.</source>
        <comment>Sync failure: service unavailable</comment>
        <translation>El servidor de sincronización está ocupado o no disponible por ahora. Mivra lo intentará de nuevo automáticamente.</translation>
    </message>
    <message>
        <source>The sync server refused access for this account. Check that this user may use the practice&apos;s database.</source>
        <comment>Sync failure: restricted</comment>
        <translation>El servidor de sincronización rechazó el acceso a esta cuenta. Revise que este usuario pueda usar la base de datos del consultorio.</translation>
    </message>
    <message>
        <source>Sync isn&apos;t set up correctly on this device. Check the server address, its certificate and the practice&apos;s 12 words.</source>
        <comment>Sync failure: server, certificate or sync key</comment>
        <translation>La sincronización no está bien configurada en este dispositivo. Revise la dirección del servidor, su certificado y las 12 palabras del consultorio.</translation>
    </message>
    <message>
        <source>Sync stopped on this device. Quit and reopen Mivra to resume.</source>
        <comment>Sync failure: engine stopped</comment>
        <translation>La sincronización se detuvo en este dispositivo. Cierre y vuelva a abrir Mivra para reanudarla.</translation>
    </message>
    <message>
        <source>The sync server returned an unexpected error (code %1). Try again later.</source>
        <comment>Sync failure: other; %1 is a numeric error code</comment>
        <translation>El servidor de sincronización devolvió un error inesperado (código %1). Inténtelo de nuevo más tarde.</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) not yet confirmed by the sync server. They&apos;re kept on this device; if this doesn&apos;t clear after Sync Now, check the server&apos;s storage and this device&apos;s internet connection.</source>
        <comment>Sync remaining: unconfirmed changes with recovery</comment>
        <translation>
            <numerusform>%n cambio aún sin confirmar por el servidor de sincronización. Se guarda en este dispositivo; si esto no se resuelve tras «Sincronizar ahora», revise el espacio del servidor y la conexión a internet de este dispositivo.</numerusform>
            <numerusform>%n cambios aún sin confirmar por el servidor de sincronización. Se guardan en este dispositivo; si esto no se resuelve tras «Sincronizar ahora», revise el espacio del servidor y la conexión a internet de este dispositivo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) still to download.</source>
        <comment>Sync remaining: records to download</comment>
        <translation>
            <numerusform>Falta descargar %n registro.</numerusform>
            <numerusform>Faltan descargar %n registros.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloaded file(s) couldn&apos;t be saved on this device yet.</source>
        <comment>Sync remaining: files not materialized</comment>
        <translation>
            <numerusform>%n archivo descargado aún no se pudo guardar en este dispositivo.</numerusform>
            <numerusform>%n archivos descargados aún no se pudieron guardar en este dispositivo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t check whether every change reached the sync server.</source>
        <comment>Sync remaining: unknown metrics</comment>
        <translation type="vanished">Mivra no pudo comprobar si cada cambio llegó al servidor de sincronización.</translation>
    </message>
    <message>
        <source>None yet</source>
        <comment>Sync status: no confirmed successful sync</comment>
        <translation>Ninguna todavía</translation>
    </message>
    <message>
        <source>Unknown</source>
        <comment>Sync status: value not measured or not known</comment>
        <translation>Desconocido</translation>
    </message>
    <message>
        <source>Failed</source>
        <comment>Sync attempt outcome</comment>
        <translation>Falló</translation>
    </message>
    <message>
        <source>Incomplete</source>
        <comment>Sync attempt outcome</comment>
        <translation>Incompleto</translation>
    </message>
    <message>
        <source>Succeeded</source>
        <comment>Sync attempt outcome</comment>
        <translation>Correcto</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Sync status: no remaining sync work</comment>
        <translation>Nada</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) awaiting the server</source>
        <comment>Sync status: unconfirmed change count</comment>
        <translation>
            <numerusform>%n cambio pendiente en el servidor</numerusform>
            <numerusform>%n cambios pendientes en el servidor</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) to download</source>
        <comment>Sync status: records to download count</comment>
        <translation>
            <numerusform>%n registro por descargar</numerusform>
            <numerusform>%n registros por descargar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) to save</source>
        <comment>Sync status: files not materialized count</comment>
        <translation>
            <numerusform>%n archivo por guardar</numerusform>
            <numerusform>%n archivos por guardar</numerusform>
        </translation>
    </message>
    <message>
        <source>some counts unknown</source>
        <comment>Sync status: some remaining-work counts not measured</comment>
        <translation type="vanished">algunas cantidades desconocidas</translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t read this device&apos;s sync records, so it couldn&apos;t count the changes still to send or the records still to download. The next sync counts them again.</source>
        <comment>Sync remaining: the backlog could not be measured</comment>
        <translation>Mivra no pudo leer los registros de sincronización de este dispositivo, así que no pudo contar los cambios por enviar ni los registros por descargar. La próxima sincronización los vuelve a contar.</translation>
    </message>
    <message>
        <source>Mivra couldn&apos;t read the list of files that came with synced records, so it couldn&apos;t check that each one is saved on this device. The next sync checks again.</source>
        <comment>Sync remaining: received files could not be checked</comment>
        <translation>Mivra no pudo leer la lista de archivos que llegaron con los registros sincronizados, así que no pudo comprobar que cada uno esté guardado en este dispositivo. La próxima sincronización lo vuelve a comprobar.</translation>
    </message>
    <message>
        <source>Not counted yet: counted at the end of each sync</source>
        <comment>Sync status: remaining work not measured since Mivra started</comment>
        <translation>Aún sin contar: se cuenta al final de cada sincronización</translation>
    </message>
    <message>
        <source>changes and downloads not counted: sync records unreadable</source>
        <comment>Sync status: the backlog could not be measured</comment>
        <translation>cambios y descargas sin contar: no se pudieron leer los registros de sincronización</translation>
    </message>
    <message>
        <source>received files not checked: their list is unreadable</source>
        <comment>Sync status: received files could not be checked</comment>
        <translation>archivos recibidos sin revisar: no se pudo leer su lista</translation>
    </message>
    <message>
        <source>a patient&apos;s record</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>la ficha de un paciente</translation>
    </message>
    <message>
        <source>a visit</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>una visita</translation>
    </message>
    <message>
        <source>an earlier version of a visit&apos;s notes</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>una versión anterior de las notas de una visita</translation>
    </message>
    <message>
        <source>a file attached to a visit</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>un adjunto de una visita</translation>
    </message>
    <message>
        <source>an insurance invoice&apos;s file</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>el archivo de una factura de seguro</translation>
    </message>
    <message>
        <source>the doctor&apos;s profile with its signature and stamp images</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>el perfil del médico con las imágenes de su firma y su sello</translation>
    </message>
    <message>
        <source>a to-do</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>una tarea pendiente</translation>
    </message>
    <message>
        <source>a recording&apos;s details</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>los datos de una grabación</translation>
    </message>
    <message>
        <source>a recording&apos;s audio</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>el audio de una grabación</translation>
    </message>
    <message>
        <source>a follow-up</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>un seguimiento</translation>
    </message>
    <message>
        <source>a claim report</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>un reporte de reclamaciones</translation>
    </message>
    <message>
        <source>a follow-up template</source>
        <comment>Sync: a kind of record too large for the server</comment>
        <translation>una plantilla de seguimiento</translation>
    </message>
    <message>
        <source>The sync server refused a record as larger than it accepts. It stays on this device, and everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.</source>
        <comment>Sync failure: a record too large for the server, of a kind not known</comment>
        <translation>El servidor de sincronización rechazó un registro por ser más grande de lo que acepta. Se queda en este dispositivo y todo lo demás se sigue sincronizando; con un archivo más pequeño, o un límite mayor en el servidor, se podrá enviar.</translation>
    </message>
    <message>
        <source>The sync server refused %1 as larger than it accepts. What it refused stays on this device, and everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.</source>
        <comment>Sync failure: records too large for the server; %1 lists their kinds</comment>
        <translation>El servidor de sincronización rechazó %1 por ser más grande de lo que acepta. Lo rechazado se queda en este dispositivo y todo lo demás se sigue sincronizando; con un archivo más pequeño, o un límite mayor en el servidor, se podrá enviar.</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) from the sync server couldn&apos;t be opened on this device, or didn&apos;t come whole. Mivra asks for them again at every sync; everything else is synced.</source>
        <comment>Sync failure: records from the server that did not open, asked for again</comment>
        <translation>
            <numerusform>%n registro del servidor de sincronización no se pudo abrir en este dispositivo, o no llegó completo. Mivra lo vuelve a pedir en cada sincronización; todo lo demás está sincronizado.</numerusform>
            <numerusform>%n registros del servidor de sincronización no se pudieron abrir en este dispositivo, o no llegaron completos. Mivra los vuelve a pedir en cada sincronización; todo lo demás está sincronizado.</numerusform>
        </translation>
    </message>
    <message>
        <source>The practice&apos;s database is missing on the sync server, and this user isn&apos;t allowed to create it. Ask whoever runs the server to create the database again (or restore it) with this user as a member; Mivra then sends what this device holds. Your records stay on this device meanwhile.</source>
        <comment>Sync failure: the server lacks the practice&apos;s database and the user may not create it</comment>
        <translation>Falta la base de datos del consultorio en el servidor de sincronización, y este usuario no tiene permiso para crearla. Pida a quien administra el servidor que vuelva a crear la base de datos (o que la restaure) con este usuario como miembro; Mivra enviará entonces lo que guarda este dispositivo. Mientras tanto, sus registros se quedan en este dispositivo.</translation>
    </message>
    <message>
        <source>the record of patient %1</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name</comment>
        <translation>la ficha del paciente %1</translation>
    </message>
    <message>
        <source>the visit of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 the visit&apos;s date</comment>
        <translation>la consulta de %1 del %2</translation>
    </message>
    <message>
        <source>an earlier version of the notes of the visit of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 the visit&apos;s date</comment>
        <translation>una versión anterior de las notas de la consulta de %1 del %2</translation>
    </message>
    <message>
        <source>the file “%1” of the visit of %2 on %3</source>
        <comment>Sync: a record too large for the server; %1 the file&apos;s name, %2 the patient&apos;s name, %3 the visit&apos;s date</comment>
        <translation>el archivo “%1” de la consulta de %2 del %3</translation>
    </message>
    <message>
        <source>the visit&apos;s file “%1”</source>
        <comment>Sync: a record too large for the server</comment>
        <translation>el archivo “%1” de una consulta</translation>
    </message>
    <message>
        <source>the insurance invoice “%1” of %2</source>
        <comment>Sync: a record too large for the server; %1 the file&apos;s name, %2 the patient&apos;s name</comment>
        <translation>la factura de seguro “%1” de %2</translation>
    </message>
    <message>
        <source>the insurance invoice “%1”</source>
        <comment>Sync: a record too large for the server</comment>
        <translation>la factura de seguro “%1”</translation>
    </message>
    <message>
        <source>your profile, with its signature and stamp images</source>
        <comment>Sync: a record too large for the server</comment>
        <translation>su perfil, con las imágenes de su firma y su sello</translation>
    </message>
    <message>
        <source>a to-do for %1</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name</comment>
        <translation>una tarea pendiente de %1</translation>
    </message>
    <message>
        <source>the recording of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 when the recording started</comment>
        <translation>la grabación de %1 del %2</translation>
    </message>
    <message>
        <source>the audio of the recording of %1 on %2</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name, %2 when the recording started</comment>
        <translation>el audio de la grabación de %1 del %2</translation>
    </message>
    <message>
        <source>a follow-up of %1</source>
        <comment>Sync: a record too large for the server; %1 the patient&apos;s name</comment>
        <translation>un seguimiento de %1</translation>
    </message>
    <message>
        <source>the claim report for %1, %2</source>
        <comment>Sync: a record too large for the server; %1 the insurer, %2 the report&apos;s month and year</comment>
        <translation>el reporte de reclamaciones de %1, %2</translation>
    </message>
    <message>
        <source>the follow-up template “%1”</source>
        <comment>Sync: a record too large for the server; %1 the template&apos;s name</comment>
        <translation>la plantilla de seguimiento “%1”</translation>
    </message>
</context>
<context>
    <name>TemplatePicker</name>
    <message>
        <source>Saved templates</source>
        <extracomment>Template picker popover title</extracomment>
        <translation>Plantillas guardadas</translation>
    </message>
    <message>
        <source>Loading templates…</source>
        <extracomment>Template picker loading state</extracomment>
        <translation>Cargando plantillas…</translation>
    </message>
    <message>
        <source>Couldn&apos;t load saved templates.</source>
        <extracomment>Template picker load failure</extracomment>
        <translation>No se pudieron cargar las plantillas guardadas.</translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Retry loading saved templates</extracomment>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>No saved templates yet.</source>
        <extracomment>Empty template picker</extracomment>
        <translation>Aún no hay plantillas guardadas.</translation>
    </message>
</context>
<context>
    <name>TimelineDetailSheet</name>
    <message>
        <source>Completed</source>
        <extracomment>Completed status label</extracomment>
        <translation>Completado</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Save reminder edits button</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Discard what you entered?</source>
        <extracomment>Follow-up detail sheet: asked when Escape would close it with what the doctor entered</extracomment>
        <translation>¿Descartar lo que escribió?</translation>
    </message>
    <message>
        <source>Closing now loses what you entered here.</source>
        <extracomment>Follow-up detail sheet: what closing without saving does</extracomment>
        <translation>Si cierra ahora, se pierde lo que escribió aquí.</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <extracomment>Stay in the sheet with what was entered</extracomment>
        <translation>Seguir editando</translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Close the sheet, losing what was entered</extracomment>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>TimelineRow</name>
    <message>
        <source>Follow-up</source>
        <extracomment>Default reminder title</extracomment>
        <translation>Seguimiento</translation>
    </message>
    <message>
        <source>Overdue</source>
        <extracomment>Reminder past its target date</extracomment>
        <translation>Vencido</translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>Reminder due today</extracomment>
        <translation>Hoy</translation>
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
            <numerusform>%n sem</numerusform>
            <numerusform>%n sem</numerusform>
        </translation>
    </message>
    <message>
        <source>Control</source>
        <extracomment>Reminder quick category</extracomment>
        <translation>Control</translation>
    </message>
    <message>
        <source>Results</source>
        <extracomment>Reminder quick category</extracomment>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>Reminder quick category</extracomment>
        <translation>Llamada</translation>
    </message>
</context>
<context>
    <name>TrackingHistoryView</name>
    <message>
        <source>Back to record</source>
        <extracomment>Back to patient record</extracomment>
        <translation>Volver al expediente</translation>
    </message>
    <message>
        <source>Tracking</source>
        <extracomment>History view title</extracomment>
        <translation>Seguimiento</translation>
    </message>
    <message>
        <source>No active tracking.</source>
        <extracomment>Empty active episodes</extracomment>
        <translation>No hay seguimientos activos.</translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>History section header</extracomment>
        <translation>Historial</translation>
    </message>
    <message>
        <source>No completed episodes yet.</source>
        <extracomment>Empty history</extracomment>
        <translation>Aún no hay episodios completados.</translation>
    </message>
    <message>
        <source>The history could not be loaded.</source>
        <extracomment>Tracking history: the completed follow-ups could not be read</extracomment>
        <translation>No se pudo cargar el historial.</translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Retry loading the tracking history</extracomment>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Delete this?</source>
        <extracomment>Delete timeline confirmation title</extracomment>
        <translation>¿Eliminar esto?</translation>
    </message>
</context>
<context>
    <name>UpdateReadyPill</name>
    <message>
        <source>Update ready — restart to install</source>
        <extracomment>Accessibility label for the sidebar update pill</extracomment>
        <translation>Actualización lista: reinicie para instalarla</translation>
    </message>
    <message>
        <source>Update ready</source>
        <extracomment>Sidebar pill title: a new version is downloaded and staged</extracomment>
        <translation>Actualización lista</translation>
    </message>
    <message>
        <source>Restart to get %1</source>
        <extracomment>Sidebar pill subtitle; placeholder is the new version number</extracomment>
        <translation>Reinicie para obtener la %1</translation>
    </message>
</context>
<context>
    <name>VisitEditorScreen</name>
    <message>
        <source>Back to record</source>
        <extracomment>Back to patient record</extracomment>
        <translation>Volver al expediente</translation>
    </message>
    <message>
        <source>Follow-ups</source>
        <extracomment>Context rail section</extracomment>
        <translation>Seguimientos</translation>
    </message>
    <message>
        <source>Visits</source>
        <extracomment>Context rail visits section</extracomment>
        <translation>Consultas</translation>
    </message>
    <message>
        <source>New</source>
        <extracomment>New visit action</extracomment>
        <translation>Nueva</translation>
    </message>
    <message>
        <source>Notes not saved yet — retrying</source>
        <extracomment>Footer of the visit editor while the notes could not be stored and a retry waits</extracomment>
        <translation>Notas aún sin guardar — reintentando</translation>
    </message>
    <message>
        <source>Saves automatically</source>
        <extracomment>Autosave indicator</extracomment>
        <translation>Se guarda automáticamente</translation>
    </message>
    <message>
        <source>Save and return</source>
        <extracomment>Save and return button</extracomment>
        <translation>Guardar y volver</translation>
    </message>
    <message>
        <source>Generate claim</source>
        <extracomment>Generate claim button</extracomment>
        <translation>Generar reclamación</translation>
    </message>
    <message>
        <source>Editing here</source>
        <extracomment>Editing-here badge</extracomment>
        <translation>Editando aquí</translation>
    </message>
    <message>
        <source>Delete visit</source>
        <extracomment>Delete visit menu item</extracomment>
        <translation>Eliminar consulta</translation>
    </message>
    <message>
        <source>Visit type</source>
        <extracomment>Visit type section header</extracomment>
        <translation>Tipo de consulta</translation>
    </message>
    <message>
        <source>Date and time</source>
        <extracomment>Date/time field label</extracomment>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Insurer field label</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>No insurer</source>
        <extracomment>No insurer selected</extracomment>
        <translation type="vanished">Sin aseguradora</translation>
    </message>
    <message>
        <source>Add insurer…</source>
        <extracomment>Add an insurer not in the list, opens Settings</extracomment>
        <translation type="vanished">Agregar aseguradora…</translation>
    </message>
    <message>
        <source>Clinical notes</source>
        <extracomment>Clinical notes section header</extracomment>
        <translation>Notas clínicas</translation>
    </message>
    <message>
        <source>Start typing your notes…</source>
        <extracomment>Rich text editor placeholder</extracomment>
        <translation>Empiece a escribir sus notas…</translation>
    </message>
    <message>
        <source>Attachments</source>
        <extracomment>Attachments section header</extracomment>
        <translation>Adjuntos</translation>
    </message>
    <message>
        <source>No attachments</source>
        <extracomment>The visit has no attachments</extracomment>
        <translation type="vanished">Sin adjuntos</translation>
    </message>
    <message>
        <source>Delete this visit?</source>
        <extracomment>Delete visit confirmation title</extracomment>
        <translation>¿Eliminar esta consulta?</translation>
    </message>
    <message>
        <source>This permanently deletes this visit&apos;s notes and attachments. This cannot be undone.</source>
        <extracomment>Delete visit confirmation message</extracomment>
        <translation>Esto elimina para siempre las notas y los adjuntos de esta consulta. No se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>Cancel button</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Delete</source>
        <extracomment>Delete button</extracomment>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>This visit was deleted — notes are no longer saved</source>
        <extracomment>Footer of the visit editor once the visit was deleted elsewhere: nothing typed is stored</extracomment>
        <translation>Esta consulta fue eliminada: las notas ya no se guardan</translation>
    </message>
    <message>
        <source>This patient was deleted elsewhere — notes are no longer saved</source>
        <extracomment>Footer of the visit editor once the patient was deleted on another computer or in another window</extracomment>
        <translation>Este expediente fue eliminado en otro lugar — las notas ya no se guardan</translation>
    </message>
    <message>
        <source>These notes were changed elsewhere after you typed here. Your text is kept.</source>
        <extracomment>Visit editor: the notes typed here were replaced by a later edit on another computer or in another window</extracomment>
        <translation type="vanished">Estas notas se cambiaron en otro lugar después de que usted escribiera aquí. Su texto se conserva.</translation>
    </message>
    <message>
        <source>Restore my text</source>
        <extracomment>Visit editor: puts back the notes typed here over the later edit made elsewhere</extracomment>
        <translation type="vanished">Restaurar mi texto</translation>
    </message>
    <message>
        <source>Keep theirs</source>
        <extracomment>Visit editor: keeps the later edit made elsewhere</extracomment>
        <translation type="vanished">Conservar el otro</translation>
    </message>
    <message>
        <source>These notes were edited in two places at once, and one edit replaced the other. The replaced text is kept:</source>
        <extracomment>Visit editor: two edits of the notes were made at once (on two computers, or in two windows) and one replaced the other&apos;s text, which is kept</extracomment>
        <translation>Estas notas se editaron en dos lugares a la vez y una edición reemplazó a la otra. El texto reemplazado se conserva:</translation>
    </message>
    <message>
        <source>Restore replaced text</source>
        <extracomment>Visit editor: the kept text that another edit replaced becomes the notes again</extracomment>
        <translation>Restaurar el texto reemplazado</translation>
    </message>
    <message>
        <source>Keep current notes</source>
        <extracomment>Visit editor: the notes stay as they are; the replaced text stays in the visit&apos;s history</extracomment>
        <translation>Conservar las notas actuales</translation>
    </message>
    <message>
        <source>Visit date</source>
        <extracomment>Screen reader: which date the visit editor&apos;s date button shows</extracomment>
        <translation>Fecha de la consulta</translation>
    </message>
    <message>
        <source>New visit</source>
        <extracomment>New visit action, as a screen reader says it</extracomment>
        <translation>Nueva consulta</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The visit editor as a screen reader names it: %1 the visit&apos;s title (&quot;New visit&quot;, &quot;Visit · #2&quot;), %2 the patient&apos;s name</extracomment>
        <translation>%1 de %2</translation>
    </message>
</context>
<context>
    <name>VisitFeedRow</name>
    <message>
        <source>Needs review</source>
        <extracomment>Visit Home row claim badge: an invoice waits for the doctor&apos;s review</extracomment>
        <translation>Por revisar</translation>
    </message>
    <message>
        <source>Submitted</source>
        <extracomment>Visit Home row claim badge: the claim was sent to the insurer</extracomment>
        <translation type="vanished">Enviada</translation>
    </message>
    <message>
        <source>Rejected</source>
        <extracomment>Visit Home row claim badge: the insurer rejected the claim</extracomment>
        <translation type="vanished">Rechazada</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Visit Home row claim badge: the insurer paid the claim</extracomment>
        <translation type="vanished">Pagada</translation>
    </message>
    <message>
        <source>Visit note preview</source>
        <extracomment>Loading copy while Visit Home note prose decodes</extracomment>
        <translation>Vista previa de la nota</translation>
    </message>
    <message>
        <source>No note drafted.</source>
        <extracomment>Visit Home row with no note prose</extracomment>
        <translation>Sin nota redactada.</translation>
    </message>
    <message>
        <source>Open visit for %1</source>
        <extracomment>Visit Home row chevron accessibility label</extracomment>
        <translation>Abrir la consulta de %1</translation>
    </message>
</context>
<context>
    <name>VisitFeedSearchField</name>
    <message>
        <source>Search visits</source>
        <extracomment>Visit Home feed search field</extracomment>
        <translation>Buscar consultas</translation>
    </message>
    <message>
        <source>Clear search</source>
        <extracomment>Clear search button accessibility label</extracomment>
        <translation>Borrar búsqueda</translation>
    </message>
</context>
<context>
    <name>VisitFeedView</name>
    <message>
        <source>Your day will appear here</source>
        <extracomment>Visit Home empty-state title</extracomment>
        <translation>Su día aparecerá aquí</translation>
    </message>
    <message>
        <source>Each visit shows up in this feed with its note, so you can pick up where the conversation left off. Start with your first visit.</source>
        <extracomment>Visit Home empty-state description</extracomment>
        <translation>Cada consulta aparece aquí con su nota, para que retome la conversación donde la dejó. Empiece con su primera consulta.</translation>
    </message>
    <message>
        <source>Start First Visit</source>
        <extracomment>Visit Home empty-state action</extracomment>
        <translation>Iniciar primera consulta</translation>
    </message>
    <message>
        <source>No matching visits</source>
        <extracomment>Visit Home filtered-feed empty title</extracomment>
        <translation>Ninguna consulta coincide</translation>
    </message>
    <message>
        <source>Try a patient name, insurer, demographic detail, or note text.</source>
        <extracomment>Visit Home filtered-feed empty description</extracomment>
        <translation>Pruebe con el nombre de un paciente, la aseguradora, un dato demográfico o el texto de la nota.</translation>
    </message>
</context>
<context>
    <name>VisitFileItem</name>
    <message>
        <source>Insurance invoice</source>
        <extracomment>Visit-linked invoice card title
----------
Visit attachment invoice caption</extracomment>
        <translation>Factura de seguro</translation>
    </message>
    <message>
        <source>Queued</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation>En cola</translation>
    </message>
    <message>
        <source>Reading invoice…</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation>Leyendo factura…</translation>
    </message>
    <message>
        <source>Filed</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation type="vanished">Presentada</translation>
    </message>
    <message>
        <source>Needs review</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation>Necesita revisión</translation>
    </message>
    <message>
        <source>Couldn&apos;t read</source>
        <extracomment>Invoice card lifecycle caption</extracomment>
        <translation>No se pudo leer</translation>
    </message>
    <message>
        <source>Claim form</source>
        <extracomment>Visit-linked card title of a claim form the doctor saved from the claim form editor</extracomment>
        <translation>Formulario de reclamación</translation>
    </message>
    <message>
        <source>Unfinished</source>
        <extracomment>Invoice card lifecycle caption: a claim form saved before it could be claimed (no amount, say)</extracomment>
        <translation>Sin terminar</translation>
    </message>
</context>
<context>
    <name>VisitPresentation</name>
    <message>
        <source>%1 years</source>
        <extracomment>Patient age chip</extracomment>
        <translation type="vanished">%1 años</translation>
    </message>
    <message>
        <source>ID %1</source>
        <extracomment>Patient header cédula chip</extracomment>
        <translation>Cédula %1</translation>
    </message>
    <message>
        <source>Visit #%1</source>
        <extracomment>Visit number in timeline</extracomment>
        <translation>N.º %1</translation>
    </message>
    <message>
        <source>draft</source>
        <extracomment>Draft visit indicator</extracomment>
        <translation>borrador</translation>
    </message>
    <message>
        <source>New visit</source>
        <extracomment>New visit editor title</extracomment>
        <translation>Consulta nueva</translation>
    </message>
    <message numerus="yes">
        <source>%n year(s)</source>
        <extracomment>Patient age chip</extracomment>
        <translation>
            <numerusform>%n año</numerusform>
            <numerusform>%n años</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VisitSummaryCard</name>
    <message>
        <source>No notes</source>
        <extracomment>No notes placeholder</extracomment>
        <translation>Sin notas</translation>
    </message>
    <message>
        <source>Generate Claim</source>
        <extracomment>Generate insurance claim pill</extracomment>
        <translation>Generar reclamación</translation>
    </message>
    <message>
        <source>Claim generated</source>
        <extracomment>Claim already generated for this visit</extracomment>
        <translation>Reclamación generada</translation>
    </message>
    <message>
        <source>Claim status unavailable</source>
        <extracomment>A visit&apos;s claim state could not be read</extracomment>
        <translation>Estado de la reclamación no disponible</translation>
    </message>
    <message>
        <source>Unfinished claim form</source>
        <extracomment>A claim form saved for this visit that cannot be claimed yet (no amount, say)</extracomment>
        <translation>Formulario de reclamación sin terminar</translation>
    </message>
</context>
<context>
    <name>mivra::AppSettingsModel</name>
    <message>
        <source>Converting recordings…</source>
        <extracomment>Storage optimization in progress: converting recordings</extracomment>
        <translation>Convirtiendo grabaciones…</translation>
    </message>
    <message>
        <source>Removing unused files…</source>
        <extracomment>Storage optimization in progress: removing files nothing refers to</extracomment>
        <translation>Eliminando archivos sin uso…</translation>
    </message>
    <message>
        <source>Simplifying visit history…</source>
        <extracomment>Storage optimization in progress: thinning out visit note history</extracomment>
        <translation>Simplificando el historial de consultas…</translation>
    </message>
    <message>
        <source>Optimizing…</source>
        <extracomment>Storage optimization in progress, before its first step</extracomment>
        <translation>Optimizando…</translation>
    </message>
    <message>
        <source>Before the failure: %1</source>
        <extracomment>Storage optimization failed part-way; %1 says what the finished steps freed</extracomment>
        <translation>Antes del fallo: %1</translation>
    </message>
    <message>
        <source>The log file could not be saved. Choose another folder and try again.</source>
        <extracomment>Shown when the diagnostic log file could not be written</extracomment>
        <translation>No se pudo guardar el archivo de registros. Elija otra carpeta e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>mivra::AppWindows</name>
    <message>
        <source>Mivra could not restart itself. Quit Mivra and open it again to apply the change.</source>
        <extracomment>Shown when Mivra had to restart itself and the new instance did not start</extracomment>
        <translation>Mivra no pudo reiniciarse. Salga de Mivra y ábralo de nuevo para aplicar el cambio.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <extracomment>An instant in the sync status: %1 the date, %2 the time of day</extracomment>
        <translation>%1 a las %2</translation>
    </message>
    <message>
        <source>Mivra could not open the window. The windows already open keep working; quit Mivra and open it again to get the window back. If this happens again, export the diagnostic logs from Settings.</source>
        <extracomment>Shown in the open windows when another window could not be opened</extracomment>
        <translation>Mivra no pudo abrir la ventana. Las ventanas ya abiertas siguen funcionando; cierre Mivra y ábralo de nuevo para recuperar la ventana. Si vuelve a ocurrir, exporte los registros de diagnóstico desde Configuración.</translation>
    </message>
</context>
<context>
    <name>mivra::AttachmentBrowserViewModel</name>
    <message numerus="yes">
        <source>%n file(s)</source>
        <extracomment>Footer file count in attachment browser</extracomment>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mivra::ClaimLineListModel</name>
    <message>
        <source>Unknown patient</source>
        <extracomment>Missing patient name</extracomment>
        <translation>Paciente desconocido</translation>
    </message>
</context>
<context>
    <name>mivra::ClaimReportController</name>
    <message>
        <source>Not yet reported</source>
        <extracomment>No report sent yet for this period</extracomment>
        <translation>Aún sin reportar</translation>
    </message>
    <message numerus="yes">
        <source>%n invoice(s) need authorization — %1 not yet included in this report.</source>
        <extracomment>Blocked-report banner: count and excluded total</extracomment>
        <translation>
            <numerusform>%n factura necesita autorización — %1 aún no incluido en este reporte.</numerusform>
            <numerusform>%n facturas necesitan autorización — %1 aún no incluido en este reporte.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>+ %n more claims</source>
        <extracomment>Truncated invoice list overflow row</extracomment>
        <translation>
            <numerusform>+ %n reclamación más</numerusform>
            <numerusform>+ %n reclamaciones más</numerusform>
        </translation>
    </message>
    <message>
        <source>Authorize the invoices marked “needs review” to export this report</source>
        <extracomment>Export blocked by review</extracomment>
        <translation>Autorice las facturas marcadas «necesita revisión» para exportar este reporte</translation>
    </message>
    <message>
        <source>There are no claims to report for this month</source>
        <extracomment>Export disabled: the month has no complete claims of this insurer</extracomment>
        <translation>No hay reclamaciones que reportar en este mes</translation>
    </message>
    <message>
        <source>The report could not be saved to “%1”.</source>
        <extracomment>Export error: the PDF file could not be written where the doctor chose</extracomment>
        <translation>No se pudo guardar el reporte en «%1».</translation>
    </message>
    <message>
        <source>This claim changed before it could be reopened. Try again.</source>
        <extracomment>Change Patient raced error</extracomment>
        <translation>Esta reclamación cambió antes de poder reabrirse. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>This claim changed before it could be sent back. Try again.</source>
        <extracomment>Send Back to Review raced error</extracomment>
        <translation>Esta reclamación cambió antes de poder devolverse. Inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>mivra::ClaimsQueueModel</name>
    <message numerus="yes">
        <source>Needs review · %n</source>
        <extracomment>Claims Queue section header</extracomment>
        <translation>
            <numerusform>Necesita revisión · %n</numerusform>
            <numerusform>Necesitan revisión · %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paused · %n</source>
        <extracomment>Claims Queue doctor-paused section header</extracomment>
        <translation>
            <numerusform>En pausa · %n</numerusform>
            <numerusform>En pausa · %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Processing · %n</source>
        <extracomment>Claims Queue section header</extracomment>
        <translation>
            <numerusform>Procesando · %n</numerusform>
            <numerusform>Procesando · %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Finishing the current invoice; reading pauses after it.</source>
        <extracomment>Claims Queue footer while doctor pause waits for current invoice</extracomment>
        <translation>Terminando la factura actual; la lectura se pausa después.</translation>
    </message>
    <message>
        <source>Reading is paused. New photos wait here until you resume.</source>
        <extracomment>Claims Queue footer while doctor-paused and idle</extracomment>
        <translation>La lectura está en pausa. Las fotos nuevas esperan aquí hasta que la reanude.</translation>
    </message>
    <message>
        <source>Reading is paused. New photos will wait until you resume.</source>
        <extracomment>Claims Queue empty state while doctor-paused</extracomment>
        <translation>La lectura está en pausa. Las fotos nuevas esperarán hasta que la reanude.</translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Queue row: no identity known</extracomment>
        <translation>Foto sin vincular</translation>
    </message>
    <message>
        <source>Claim photo</source>
        <extracomment>Queue processing row without patient identity</extracomment>
        <translation>Foto de reclamación</translation>
    </message>
    <message>
        <source>Preview</source>
        <extracomment>Claims Queue paused invoice preview action</extracomment>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Try again</source>
        <extracomment>Claims Queue paused invoice action</extracomment>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>mivra::DateText</name>
    <message>
        <source>mm/dd/yyyy</source>
        <extracomment>Placeholder of a typed date, month first: the letters of month, day and year</extracomment>
        <translation>mm/dd/aaaa</translation>
    </message>
    <message>
        <source>dd/mm/yyyy</source>
        <extracomment>Placeholder of a typed date, day first: the letters of day, month and year</extracomment>
        <translation>dd/mm/aaaa</translation>
    </message>
</context>
<context>
    <name>mivra::EditorViewModel</name>
    <message>
        <source>Your unsaved notes from last time are back. Choose this visit&apos;s patient to save them; cancelling the new visit discards them.</source>
        <extracomment>New visit: shown when notes typed for a new visit that ended before its patient was chosen are back</extracomment>
        <translation>Sus notas sin guardar de la última vez están de vuelta. Elija el paciente de esta consulta para guardarlas; cancelar la nueva consulta las descarta.</translation>
    </message>
</context>
<context>
    <name>mivra::FileKind</name>
    <message>
        <source>PDF document</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Documento PDF</translation>
    </message>
    <message>
        <source>Image</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Audio</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Video</translation>
    </message>
    <message>
        <source>Application</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Aplicación</translation>
    </message>
    <message>
        <source>Package</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Paquete</translation>
    </message>
    <message>
        <source>Spreadsheet</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Hoja de cálculo</translation>
    </message>
    <message>
        <source>Presentation</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name</extracomment>
        <translation>Presentación</translation>
    </message>
    <message>
        <source>File</source>
        <extracomment>A file&apos;s kind, said by a screen reader with the file&apos;s name, for a type nobody knows</extracomment>
        <translation>Archivo</translation>
    </message>
</context>
<context>
    <name>mivra::GenerateClaimScreenModel</name>
    <message>
        <source>Claimed: %1</source>
        <extracomment>Claim form: the claimed amount as it will be saved, under the amount the doctor typed</extracomment>
        <translation>Reclamado: %1</translation>
    </message>
    <message>
        <source>Could not render the claim PDF.</source>
        <extracomment>Claim form: the claim&apos;s PDF could not be drawn for printing, exporting or saving</extracomment>
        <translation>No se pudo generar el PDF de la reclamación.</translation>
    </message>
    <message>
        <source>The claim was saved but could not be printed.</source>
        <extracomment>Claim form: printing the saved claim failed</extracomment>
        <translation>La reclamación se guardó, pero no se pudo imprimir.</translation>
    </message>
    <message>
        <source>The claim PDF could not be written to that file. Choose another folder and try again.</source>
        <extracomment>Claim form: the exported PDF could not be written where the doctor chose</extracomment>
        <translation>No se pudo escribir el PDF de la reclamación en ese archivo. Elija otra carpeta e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <extracomment>Claim form defaults prompt: the labels of the changed values, joined by commas</extracomment>
        <translation>Cambiado: %1</translation>
    </message>
    <message>
        <source>Correct the claimed amount to save: %1</source>
        <extracomment>Claim form toolbar: why Print, Export and Save are off; %1 says what is wrong with the amount</extracomment>
        <translation>Corrija el monto reclamado para guardar: %1</translation>
    </message>
    <message>
        <source>The claim was saved, but another claim is still being printed. Finish that print, then print this claim again.</source>
        <extracomment>Claim form: Print pressed while the print dialog of another claim is still open</extracomment>
        <translation>La reclamación se guardó, pero otra reclamación se está imprimiendo. Termine esa impresión y luego vuelva a imprimir esta reclamación.</translation>
    </message>
    <message>
        <source>This visit was deleted elsewhere. Nothing more is saved from this form; copy what you need.</source>
        <extracomment>Claim form toolbar: the visit was deleted in another window or on another computer while the form was open</extracomment>
        <translation>Esta consulta fue eliminada en otro lugar. No se guarda nada más de este formulario; copie lo que necesite.</translation>
    </message>
    <message>
        <source>Your unsaved changes from last time are back. Save the claim to keep them; Close discards them.</source>
        <extracomment>Claim form: shown when corrections typed but not saved before the form or Mivra closed are back in the form</extracomment>
        <translation>Sus cambios sin guardar de la última vez están de vuelta. Guarde la reclamación para conservarlos; Cerrar los descarta.</translation>
    </message>
</context>
<context>
    <name>mivra::InsuranceHub</name>
    <message>
        <source>“%1” is not a file on this computer.</source>
        <extracomment>Import error: a dropped or picked item that is not a file on this computer</extracomment>
        <translation>«%1» no es un archivo de esta computadora.</translation>
    </message>
    <message>
        <source>“%1” could not be read.</source>
        <extracomment>Import error: the picked or dropped file is missing or cannot be read</extracomment>
        <translation>No se pudo leer «%1».</translation>
    </message>
    <message>
        <source>“%1” is not an image or a PDF.</source>
        <extracomment>Import error: only invoice photos and PDF files can be added as claims</extracomment>
        <translation>«%1» no es una imagen ni un PDF.</translation>
    </message>
    <message>
        <source>Invoices cannot be added right now.</source>
        <extracomment>Import error: the invoice store is not available</extracomment>
        <translation>No se pueden agregar facturas en este momento.</translation>
    </message>
    <message>
        <source>The files could not be opened: %1</source>
        <extracomment>Import error: the file picker failed; the argument is the system&apos;s reason</extracomment>
        <translation type="vanished">No se pudieron abrir los archivos: %1</translation>
    </message>
    <message>
        <source>The dropped files did not arrive. Drag them again, or choose them with “Add Claims…”.</source>
        <extracomment>Import error: a drop over the insurance desk delivered no file</extracomment>
        <translation>Los archivos soltados no llegaron. Arrástrelos de nuevo o elíjalos con «Agregar reclamaciones…».</translation>
    </message>
</context>
<context>
    <name>mivra::InvoiceAccountStore</name>
    <message>
        <source>Checking…</source>
        <translation>Comprobando…</translation>
    </message>
    <message>
        <source>Setting up…</source>
        <translation>Configurando…</translation>
    </message>
    <message>
        <source>Use your plan to read photographed invoices.</source>
        <translation>Use su plan para leer facturas fotografiadas.</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Conectada</translation>
    </message>
    <message>
        <source>Signed out — sign in to keep reading invoices.</source>
        <translation>Sesión cerrada: inicie sesión para seguir leyendo facturas.</translation>
    </message>
    <message>
        <source>Plan needed</source>
        <translation>Se necesita un plan</translation>
    </message>
    <message>
        <source>Usage limit reached — try again after it resets.</source>
        <translation>Límite de uso alcanzado: inténtelo de nuevo cuando se restablezca.</translation>
    </message>
    <message>
        <source>Offline — reconnect and try again.</source>
        <translation>Sin conexión: vuelva a conectarse e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>An update is available. You can connect with this version or install Mivra’s verified version.</source>
        <translation>Hay una actualización disponible. Puede conectar con esta versión o instalar la versión verificada de Mivra.</translation>
    </message>
    <message>
        <source>What&apos;s shared with your account</source>
        <translation>Qué se comparte con su cuenta</translation>
    </message>
    <message>
        <source>Send invoice photos to your %1 account?</source>
        <translation>¿Enviar fotos de facturas a su cuenta de %1?</translation>
    </message>
</context>
<context>
    <name>mivra::InvoiceAuthorizationSheetModel</name>
    <message>
        <source>%1 of %2</source>
        <extracomment>Decision summary: position in the review session</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>insurer</source>
        <extracomment>Missing-requirement list item</extracomment>
        <translation type="vanished">aseguradora</translation>
    </message>
    <message>
        <source>service date</source>
        <extracomment>Missing-requirement list item</extracomment>
        <translation type="vanished">fecha de servicio</translation>
    </message>
    <message>
        <source>amount</source>
        <extracomment>Missing-requirement list item</extracomment>
        <translation type="vanished">monto</translation>
    </message>
    <message>
        <source>category</source>
        <extracomment>Missing-requirement list item</extracomment>
        <translation type="vanished">categoría</translation>
    </message>
    <message>
        <source>a visit</source>
        <extracomment>Missing-requirement list item</extracomment>
        <translation>una consulta</translation>
    </message>
    <message>
        <source>Confirm %1 before this is ready.</source>
        <extracomment>Decision summary: what blocks readiness; %1 the fields to confirm, as a list (&quot;the amount and the category&quot;)</extracomment>
        <translation>Confirme %1 para que quede lista.</translation>
    </message>
    <message numerus="yes">
        <source>Still missing: %1.</source>
        <extracomment>Authorization sheet: why Confirm &amp; Ready is disabled; %1 what is missing, as a list (&quot;the amount and a visit&quot;), %n how many</extracomment>
        <translation>
            <numerusform>Falta: %1.</numerusform>
            <numerusform>Faltan: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Ready to confirm.</source>
        <extracomment>Decision summary: nothing blocks readiness</extracomment>
        <translation>Lista para confirmar.</translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Decision summary: no patient identity known</extracomment>
        <translation>Foto sin vincular</translation>
    </message>
    <message>
        <source>insurer unknown</source>
        <extracomment>Decision summary fragment</extracomment>
        <translation>aseguradora desconocida</translation>
    </message>
    <message>
        <source>date unknown</source>
        <extracomment>Decision summary fragment</extracomment>
        <translation>fecha desconocida</translation>
    </message>
    <message>
        <source>amount unknown</source>
        <extracomment>Decision summary fragment</extracomment>
        <translation>monto desconocido</translation>
    </message>
    <message>
        <source>Another invoice is already authorized for this visit. Make sure this is not the same claim before you confirm.</source>
        <extracomment>Review visit matcher: the chosen visit already has another authorised invoice</extracomment>
        <translation>Esta consulta ya tiene otra factura autorizada. Asegúrese de que no sea la misma reclamación antes de confirmar.</translation>
    </message>
    <message>
        <source>the insurer</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation>la aseguradora</translation>
    </message>
    <message>
        <source>the service date</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation>la fecha de servicio</translation>
    </message>
    <message>
        <source>the amount</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation>el monto</translation>
    </message>
    <message>
        <source>the category</source>
        <extracomment>Missing-requirement list item, inside &quot;Confirm … before this is ready.&quot; and &quot;Still missing: ….&quot;</extracomment>
        <translation>la categoría</translation>
    </message>
    <message>
        <source>Choose a visit before this is ready.</source>
        <extracomment>Decision summary: only the visit blocks readiness</extracomment>
        <translation>Elija una consulta para que quede lista.</translation>
    </message>
    <message>
        <source>Confirm %1 and choose a visit before this is ready.</source>
        <extracomment>Decision summary: what blocks readiness; %1 the fields to confirm, as a list (&quot;the amount and the category&quot;)</extracomment>
        <translation>Confirme %1 y elija una consulta para que quede lista.</translation>
    </message>
    <message>
        <source>This is the claim form you saved for this visit, before it could be claimed. Complete what is missing to make it the visit&apos;s claim.</source>
        <extracomment>Review sheet: the invoice under review is the doctor&apos;s own claim form, not a read invoice</extracomment>
        <translation>Este es el formulario de reclamación que guardó para esta consulta antes de que pudiera reclamarse. Complete lo que falta para que sea la reclamación de la consulta.</translation>
    </message>
</context>
<context>
    <name>mivra::InvoicePages</name>
    <message>
        <source>Page %1 of %2</source>
        <extracomment>Multi-page invoice page indicator</extracomment>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>mivra::LedgerRowListModel</name>
    <message numerus="yes">
        <source>%n claim(s)</source>
        <extracomment>Ledger row claim count</extracomment>
        <translation>
            <numerusform>%n reclamación</numerusform>
            <numerusform>%n reclamaciones</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mivra::MainViewModel</name>
    <message>
        <source>Your data was deleted, but some automatic backups could not be removed. Quit Mivra, open it again and delete all data once more.</source>
        <extracomment>Shown when all data was deleted but some automatic backup files stayed behind</extracomment>
        <translation>Sus datos se eliminaron, pero algunas copias de seguridad automáticas no se pudieron borrar. Cierre Mivra, ábralo de nuevo y vuelva a eliminar todos los datos.</translation>
    </message>
</context>
<context>
    <name>mivra::OnboardingViewModel</name>
    <message>
        <source>%1 and %2 connected</source>
        <extracomment>Summary: invoice reading row, both AI accounts connected in the wizard</extracomment>
        <translation>Cuentas de %1 y %2 conectadas</translation>
    </message>
    <message>
        <source>%1 connected</source>
        <extracomment>Summary: invoice reading row, the AI account connected in the wizard</extracomment>
        <translation>Cuenta de %1 conectada</translation>
    </message>
    <message>
        <source>Connecting %1…</source>
        <extracomment>Summary: invoice reading row, the AI account is still being set up</extracomment>
        <translation>Conectando la cuenta de %1…</translation>
    </message>
    <message>
        <source>Later in Settings</source>
        <extracomment>Summary: invoice reading row</extracomment>
        <translation>Más tarde en Configuración</translation>
    </message>
</context>
<context>
    <name>mivra::PatientClaimDetailModel</name>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>Patient</source>
        <extracomment>Field label</extracomment>
        <translation>Paciente</translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation>Número de afiliado</translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation>Fecha de servicio</translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation>Monto reclamado</translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>This claim was submitted while you were editing and is now read-only.</source>
        <extracomment>Claim edit raced submission error</extracomment>
        <translation type="vanished">Esta reclamación se envió mientras la editaba y ahora es de solo lectura.</translation>
    </message>
    <message>
        <source>Complete every required claim field before saving.</source>
        <extracomment>Claim edit validation error</extracomment>
        <translation>Complete todos los campos obligatorios de la reclamación antes de guardar.</translation>
    </message>
    <message>
        <source>This claim changed before it could be reopened. Try again.</source>
        <extracomment>Change Patient raced error</extracomment>
        <translation>Esta reclamación cambió antes de poder reabrirla. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>This claim changed before it could be sent back. Try again.</source>
        <extracomment>Send Back to Review raced error</extracomment>
        <translation>Esta reclamación cambió antes de poder devolverla. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>This claim was sent while you were editing and is now read-only.</source>
        <extracomment>Claim edit raced submission error</extracomment>
        <translation>Esta reclamación se envió mientras la editaba y ahora es de solo lectura.</translation>
    </message>
</context>
<context>
    <name>mivra::PatientClaimListModel</name>
    <message>
        <source>Unknown insurer</source>
        <extracomment>Missing insurer</extracomment>
        <translation>Aseguradora desconocida</translation>
    </message>
    <message>
        <source>All insurers</source>
        <extracomment>Insurer filter: no narrowing</extracomment>
        <translation>Todas las aseguradoras</translation>
    </message>
    <message>
        <source>All years</source>
        <extracomment>Year filter: no narrowing</extracomment>
        <translation>Todos los años</translation>
    </message>
    <message>
        <source>Finished claims for %1 will appear here.</source>
        <extracomment>Patient insurance claims empty state description</extracomment>
        <translation>Aquí aparecerán las reclamaciones terminadas de %1.</translation>
    </message>
</context>
<context>
    <name>mivra::PatientRailModel</name>
    <message numerus="yes">
        <source>%n notes</source>
        <extracomment>Recording count summary</extracomment>
        <translation>
            <numerusform>%n nota</numerusform>
            <numerusform>%n notas</numerusform>
        </translation>
    </message>
    <message>
        <source>with transcript</source>
        <extracomment>Has transcript suffix</extracomment>
        <translation>con transcripción</translation>
    </message>
    <message numerus="yes">
        <source>%n claim(s)</source>
        <extracomment>Claim count summary</extracomment>
        <translation>
            <numerusform>%n reclamación</numerusform>
            <numerusform>%n reclamaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>Claims unavailable</source>
        <extracomment>Claim count summary when the patient&apos;s claims could not be read</extracomment>
        <translation>Reclamaciones no disponibles</translation>
    </message>
</context>
<context>
    <name>mivra::PaymentEditorModel</name>
    <message>
        <source>Sent</source>
        <extracomment>Claim report status: sent</extracomment>
        <translation>Enviado</translation>
    </message>
    <message>
        <source>Partially paid</source>
        <extracomment>Claim report status: partially paid</extracomment>
        <translation>Pagado parcialmente</translation>
    </message>
    <message>
        <source>Paid</source>
        <extracomment>Claim report status: fully paid</extracomment>
        <translation>Pagado</translation>
    </message>
    <message>
        <source>Rejected</source>
        <extracomment>Claim report status: rejected</extracomment>
        <translation>Rechazado</translation>
    </message>
    <message>
        <source>The payment could not be saved.</source>
        <extracomment>Payment popover: the store failed and nothing was saved</extracomment>
        <translation>No se pudo guardar el pago.</translation>
    </message>
</context>
<context>
    <name>mivra::QtDialogNames</name>
    <message>
        <source>%1, folder</source>
        <extracomment>A folder&apos;s row in the file picker, for a screen reader: %1 is the folder&apos;s name</extracomment>
        <translation>%1, carpeta</translation>
    </message>
    <message>
        <source>file</source>
        <extracomment>The kind of a file of a type nobody knows, in the file picker&apos;s row for a screen reader</extracomment>
        <translation>archivo</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A file&apos;s row in the file picker, for a screen reader: %1 is the file&apos;s name, %2 its kind</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Up one folder</source>
        <extracomment>The file picker&apos;s button that shows the folder above, for a screen reader</extracomment>
        <translation>Subir a la carpeta superior</translation>
    </message>
    <message>
        <source>Location</source>
        <extracomment>The file picker&apos;s field where a folder or file can be typed, for a screen reader</extracomment>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>File name</source>
        <extracomment>The save dialog&apos;s field for the name of the file to write, for a screen reader</extracomment>
        <translation>Nombre del archivo</translation>
    </message>
    <message>
        <source>Folder path</source>
        <extracomment>The file picker&apos;s row of the folders down to the one shown, for a screen reader</extracomment>
        <translation>Ruta de la carpeta</translation>
    </message>
    <message>
        <source>Dialog buttons</source>
        <extracomment>The file picker&apos;s group of its Open (or Save) and Cancel buttons, for a screen reader</extracomment>
        <translation>Botones del diálogo</translation>
    </message>
    <message>
        <source>File types</source>
        <extracomment>The file picker&apos;s choice of the kinds of file it lists, for a screen reader</extracomment>
        <translation>Tipos de archivo</translation>
    </message>
</context>
<context>
    <name>mivra::QueuedInvoicePreviewModel</name>
    <message>
        <source>Claim photo</source>
        <extracomment>Queued invoice preview without patient identity</extracomment>
        <translation>Foto de reclamación</translation>
    </message>
</context>
<context>
    <name>mivra::RecordingScreens</name>
    <message numerus="yes">
        <source>%n recording(s) waiting for a transcription model. Audio not transcribed within 3 days is deleted.</source>
        <extracomment>Record button and sidebar: recordings wait untranscribed for a transcription model</extracomment>
        <translation>
            <numerusform>%n grabación espera un modelo de transcripción. El audio que no se transcribe en 3 días se elimina.</numerusform>
            <numerusform>%n grabaciones esperan un modelo de transcripción. El audio que no se transcribe en 3 días se elimina.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mivra::ReportInvoiceDetailModel</name>
    <message>
        <source>Unknown patient</source>
        <extracomment>Missing patient name</extracomment>
        <translation>Paciente desconocido</translation>
    </message>
    <message>
        <source>Insurer</source>
        <extracomment>Field label</extracomment>
        <translation>Aseguradora</translation>
    </message>
    <message>
        <source>Member ID</source>
        <extracomment>Field label (cédula / NSS / carnet)</extracomment>
        <translation>Número de afiliado</translation>
    </message>
    <message>
        <source>Service date</source>
        <extracomment>Field label</extracomment>
        <translation>Fecha de servicio</translation>
    </message>
    <message>
        <source>Amount claimed</source>
        <extracomment>Field label</extracomment>
        <translation>Monto reclamado</translation>
    </message>
    <message>
        <source>Category</source>
        <extracomment>Field label</extracomment>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Extraction</source>
        <extracomment>Report invoice detail extraction state</extracomment>
        <translation>Lectura</translation>
    </message>
    <message>
        <source>Lifecycle</source>
        <extracomment>Field label</extracomment>
        <translation>Estado</translation>
    </message>
</context>
<context>
    <name>mivra::SettlementDeskPresenter</name>
    <message>
        <source>Couldn&apos;t refresh the ledger: %1</source>
        <extracomment>Settlement Desk section load error</extracomment>
        <translation>No se pudo actualizar el libro de cuentas: %1</translation>
    </message>
    <message>
        <source>Needs you · %1</source>
        <extracomment>Attention shelf header with count</extracomment>
        <translation>Requieren su atención · %1</translation>
    </message>
    <message>
        <source>View all %1…</source>
        <extracomment>Attention shelf: open full queue</extracomment>
        <translation>Ver las %1…</translation>
    </message>
    <message>
        <source>Unlinked photo</source>
        <extracomment>Attention card: no identity known</extracomment>
        <translation>Foto sin vincular</translation>
    </message>
    <message>
        <source>%1, %2, %3, %4</source>
        <extracomment>Spoken label of an attention card: name, state, detail and action</extracomment>
        <translation>%1, %2, %3, %4</translation>
    </message>
    <message numerus="yes">
        <source>Reading paused · %n claim(s) waiting</source>
        <extracomment>Settlement Desk doctor-paused invoice-reading summary</extracomment>
        <translation>
            <numerusform>Lectura en pausa · %n reclamación en espera</numerusform>
            <numerusform>Lectura en pausa · %n reclamaciones en espera</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n claim(s) waiting for an available account</source>
        <extracomment>Paused invoice-reading summary row</extracomment>
        <translation>
            <numerusform>%n reclamación espera una cuenta disponible</numerusform>
            <numerusform>%n reclamaciones esperan una cuenta disponible</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n claim(s) processing · newest started %1</source>
        <extracomment>Processing summary row; %1 is a coarse time such as &quot;just now&quot;</extracomment>
        <translation>
            <numerusform>%n reclamación en proceso · la más reciente empezó %1</numerusform>
            <numerusform>%n reclamaciones en proceso · la más reciente empezó %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Overdue</source>
        <extracomment>Rail tile</extracomment>
        <translation>Vencido</translation>
    </message>
    <message>
        <source>Ready to send</source>
        <extracomment>Rail tile</extracomment>
        <translation>Listo para enviar</translation>
    </message>
    <message>
        <source>Awaiting payment</source>
        <extracomment>Rail tile</extracomment>
        <translation>Pendiente de pago</translation>
    </message>
</context>
<context>
    <name>mivra::SignatureCropModel</name>
    <message>
        <source>This file is not a picture Mivra can read. Choose a photo or scan of your signature.</source>
        <extracomment>Signature crop sheet: the imported file is no picture</extracomment>
        <translation>Este archivo no es una imagen que Mivra pueda leer. Elija una foto o un escaneo de su firma.</translation>
    </message>
    <message>
        <source>Mivra could not make a signature from this picture. Frame the signature again or choose another picture.</source>
        <extracomment>Signature crop sheet: the clean-up gave no signature</extracomment>
        <translation>Mivra no pudo obtener una firma de esta imagen. Vuelva a encuadrar la firma o elija otra imagen.</translation>
    </message>
</context>
<context>
    <name>mivra::StampEditorModel</name>
    <message>
        <source>This file is not a picture Mivra can use as a stamp (up to 20 MB).</source>
        <extracomment>Stamp editor: the chosen file cannot be used as a stamp</extracomment>
        <translation>Este archivo no es una imagen que Mivra pueda usar como sello (hasta 20 MB).</translation>
    </message>
    <message>
        <source>Navy blue</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation>Azul marino</translation>
    </message>
    <message>
        <source>Black</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Blue</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Red</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Purple</source>
        <extracomment>Stamp ink colour swatch, for screen readers</extracomment>
        <translation>Morado</translation>
    </message>
</context>
<context>
    <name>mivra::StartupProgressViewModel</name>
    <message>
        <source>Updating the practice&apos;s files</source>
        <extracomment>Title of the window shown while an update moves the stored files at start-up</extracomment>
        <translation>Actualizando los archivos del consultorio</translation>
    </message>
    <message>
        <source>Mivra is rearranging the files it keeps in its database. This happens once after an update and can take several minutes when there are many large files. Mivra opens by itself when it is done; please leave it running.</source>
        <extracomment>Explanation in the window shown while an update moves the stored files at start-up</extracomment>
        <translation>Mivra está reorganizando los archivos que guarda en su base de datos. Esto ocurre una sola vez después de una actualización y puede tardar varios minutos si hay muchos archivos grandes. Mivra se abrirá sola cuando termine; por favor, no la cierre.</translation>
    </message>
    <message>
        <source>%1% · %L2 of %L3 files</source>
        <extracomment>Progress of the files moved at start-up: percentage done, then files finished of all files</extracomment>
        <translation>%1 % · %L2 de %L3 archivos</translation>
    </message>
</context>
<context>
    <name>mivra::SyncSettingsViewModel</name>
    <message>
        <source>Telling your other devices that sync is off…</source>
        <extracomment>Sync row subtitle while the turn-off is sent to the server</extracomment>
        <translation>Avisando a sus otros dispositivos de que la sincronización está desactivada…</translation>
    </message>
    <message>
        <source>Sync is still on: the server could not be reached, so your other devices would not learn that sync is off. Check this computer&apos;s connection to the server and try again.</source>
        <extracomment>Sync: turning sync off failed because the server could not be reached</extracomment>
        <translation>La sincronización sigue activada: no se pudo contactar con el servidor, así que sus otros dispositivos no sabrían que está desactivada. Compruebe la conexión de esta computadora con el servidor e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Off — data stays only on this device.</source>
        <extracomment>Sync off subtitle</extracomment>
        <translation>Desactivada: los datos quedan solo en este dispositivo.</translation>
    </message>
    <message>
        <source>On — your encrypted records sync across your practice&apos;s devices.</source>
        <extracomment>Sync on subtitle</extracomment>
        <translation>Activada: sus expedientes cifrados se sincronizan entre los dispositivos de su consultorio.</translation>
    </message>
    <message>
        <source>Turned off on another device, which now keeps the practice&apos;s records. This device stops syncing when Mivra restarts.</source>
        <extracomment>Sync row subtitle when another device turned sync off after this launch started syncing</extracomment>
        <translation>Se desactivó en otro dispositivo, que ahora conserva los expedientes del consultorio. Este dispositivo deja de sincronizar cuando Mivra se reinicie.</translation>
    </message>
    <message>
        <source>On for your practice, but not running on this device. Restart Mivra to start syncing here.</source>
        <extracomment>Sync row subtitle when sync is on for the practice but this launch runs without it</extracomment>
        <translation>Activada para su consultorio, pero no funciona en este dispositivo. Reinicie Mivra para empezar a sincronizar aquí.</translation>
    </message>
    <message>
        <source>Turn on</source>
        <extracomment>Turn on sync button</extracomment>
        <translation>Activar</translation>
    </message>
    <message>
        <source>Turn off</source>
        <extracomment>Turn off sync button</extracomment>
        <translation>Desactivar</translation>
    </message>
    <message>
        <source>Restart</source>
        <extracomment>Sync row button: restart Mivra so this device starts syncing</extracomment>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>Sync is already off: another device turned it off and keeps the practice&apos;s records. Turning it off here would lock that device out. Restart Mivra to apply the change.</source>
        <extracomment>Sync: why turning sync off is refused after another device turned it off</extracomment>
        <translation>La sincronización ya está desactivada: otro dispositivo la desactivó y conserva los expedientes del consultorio. Desactivarla aquí bloquearía ese dispositivo. Reinicie Mivra para aplicar el cambio.</translation>
    </message>
    <message>
        <source>Mivra could not restart itself. Quit Mivra and open it again to apply the change.</source>
        <extracomment>Sync: Mivra could not restart itself after a sync change</extracomment>
        <translation>Mivra no pudo reiniciarse. Cierre Mivra y vuelva a abrirlo para aplicar el cambio.</translation>
    </message>
    <message>
        <source>%1 patients · %2 visits on this device</source>
        <extracomment>Settings: how many rows this device&apos;s database holds; %1 patients, %2 visits</extracomment>
        <translation type="vanished">%1 pacientes · %2 consultas en este dispositivo</translation>
    </message>
    <message>
        <source>Enter the server&apos;s address, for example %1.</source>
        <extracomment>Sync settings: the server address is not a web address; %1 is an example address</extracomment>
        <translation>Escriba la dirección del servidor, por ejemplo %1.</translation>
    </message>
    <message>
        <source>Enter the user name and password in their own fields, not in the address.</source>
        <extracomment>Sync settings: a user name or password was typed into the address</extracomment>
        <translation>Escriba el usuario y la contraseña en sus propios campos, no en la dirección.</translation>
    </message>
    <message>
        <source>Use an https:// address: plain http is allowed only to this computer.</source>
        <extracomment>Sync settings: plain http to another computer is refused</extracomment>
        <translation>Use una dirección https://: http sin cifrar solo se permite hacia esta computadora.</translation>
    </message>
    <message>
        <source>Enter the user name the server knows you by.</source>
        <extracomment>Sync settings: the user name is missing</extracomment>
        <translation>Escriba el usuario con el que el servidor le conoce.</translation>
    </message>
    <message>
        <source>The password could not be stored in the keyring. Unlock the keyring and try again.</source>
        <extracomment>Sync settings: the keyring refused to store the password</extracomment>
        <translation>No se pudo guardar la contraseña en el llavero. Desbloquee el llavero e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Saved. Mivra uses these settings from its next start.</source>
        <extracomment>Sync settings: the server settings were stored</extracomment>
        <translation>Guardado. Mivra usa esta configuración desde su próximo arranque.</translation>
    </message>
    <message>
        <source>Enter exactly 12 words.</source>
        <extracomment>Sync settings: the practice&apos;s code needs 12 words</extracomment>
        <translation>Escriba exactamente 12 palabras.</translation>
    </message>
    <message>
        <source>One of the words is not a code word. Check its spelling.</source>
        <extracomment>Sync settings: a word of the practice&apos;s code is misspelled</extracomment>
        <translation>Una de las palabras no es del código. Revise cómo está escrita.</translation>
    </message>
    <message>
        <source>These 12 words are not a valid code. Check their order and spelling.</source>
        <extracomment>Sync settings: the 12 words do not form a valid code</extracomment>
        <translation>Estas 12 palabras no forman un código válido. Revise su orden y cómo están escritas.</translation>
    </message>
    <message>
        <source>The code could not be stored in the keyring. Unlock the keyring and try again.</source>
        <extracomment>Sync settings: the practice&apos;s code could not be kept in the keyring</extracomment>
        <translation>No se pudo guardar el código en el llavero. Desbloquee el llavero e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The practice&apos;s code is kept on this device. Restart Mivra to sync with it.</source>
        <extracomment>Sync settings: the practice&apos;s 12 words were stored</extracomment>
        <translation>El código del consultorio quedó guardado en este dispositivo. Reinicie Mivra para sincronizar con él.</translation>
    </message>
    <message>
        <source>— patients</source>
        <extracomment>Settings: the number of patients on this device could not be read</extracomment>
        <translation>— pacientes</translation>
    </message>
    <message numerus="yes">
        <source>%Ln patients</source>
        <extracomment>Settings: how many patients this device&apos;s database holds</extracomment>
        <translation>
            <numerusform>%Ln paciente</numerusform>
            <numerusform>%Ln pacientes</numerusform>
        </translation>
    </message>
    <message>
        <source>— visits</source>
        <extracomment>Settings: the number of visits on this device could not be read</extracomment>
        <translation>— consultas</translation>
    </message>
    <message numerus="yes">
        <source>%Ln visits</source>
        <extracomment>Settings: how many visits this device&apos;s database holds</extracomment>
        <translation>
            <numerusform>%Ln consulta</numerusform>
            <numerusform>%Ln consultas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · %2 on this device</source>
        <extracomment>Settings: the rows this device&apos;s database holds; %1 the patients, %2 the visits</extracomment>
        <translation>%1 · %2 en este dispositivo</translation>
    </message>
    <message>
        <source>Using the practice&apos;s 12 words replaces this device&apos;s own export code. Archives this device exported before then open only with its old 12 words: write them down first (Export) if you still need them.</source>
        <extracomment>Sync settings: said before the practice&apos;s 12 words are used on a device that joins</extracomment>
        <translation>Usar las 12 palabras del consultorio reemplaza el código de exportación propio de este dispositivo. Los archivos que este dispositivo exportó antes solo se abrirán entonces con sus 12 palabras anteriores: anótelas primero (Exportar) si todavía las necesita.</translation>
    </message>
    <message>
        <source>Your patient records — including audio recordings and scanned documents — are end-to-end encrypted, so only your devices can read them. Not even the server&apos;s owner can. Turning on sync lets every device of your practice see the same data. Mivra will restart to begin syncing.</source>
        <extracomment>Enable sync explanation</extracomment>
        <translation type="vanished">Los expedientes de sus pacientes, incluidas las grabaciones de audio y los documentos escaneados, están cifrados de extremo a extremo, así que solo sus dispositivos pueden leerlos. Ni siquiera el dueño del servidor puede. Al activar la sincronización, todos los dispositivos de su consultorio verán los mismos datos. Mivra se reiniciará para empezar a sincronizar.</translation>
    </message>
    <message>
        <source>This device&apos;s 12 words could not be read from the keyring. Unlock the keyring before turning sync on.</source>
        <extracomment>Enable sync: this device&apos;s 12 words could not be read from the keyring</extracomment>
        <translation>No se pudieron leer del llavero las 12 palabras de este dispositivo. Desbloquee el llavero antes de activar la sincronización.</translation>
    </message>
    <message>
        <source>The practice&apos;s 12 words: %1

Write them down. Each other device of your practice needs them, typed in Settings → Sync. If your practice already syncs from another device, type that device&apos;s 12 words here after the restart instead.</source>
        <extracomment>Enable sync: the 12 words the practice syncs with; %1 the words</extracomment>
        <translation>Las 12 palabras del consultorio: %1

Anótelas. Cada uno de los otros dispositivos de su consultorio las necesita, escritas en Configuración → Sincronización. Si su consultorio ya sincroniza desde otro dispositivo, escriba aquí después del reinicio las 12 palabras de ese dispositivo.</translation>
    </message>
    <message>
        <source>The practice&apos;s code is kept on this device, and sync uses it now.</source>
        <extracomment>Sync settings: the practice&apos;s 12 words were stored and sync uses them at once</extracomment>
        <translation>El código del consultorio quedó guardado en este dispositivo y la sincronización ya lo usa.</translation>
    </message>
</context>
<context>
    <name>mivra::UpdateController</name>
    <message>
        <source>Mivra is up to date.</source>
        <extracomment>Update check: no newer version</extracomment>
        <translation>Mivra está actualizado.</translation>
    </message>
    <message>
        <source>Mivra %1 is ready and will be installed when you quit.</source>
        <extracomment>Update check: %1 is the new version</extracomment>
        <translation>Mivra %1 está listo y se instalará cuando salga de la aplicación.</translation>
    </message>
    <message>
        <source>Mivra %1 was downloaded and checked. Install it from %2.</source>
        <extracomment>Update check: %1 is the new version, %2 the folder it was saved in</extracomment>
        <translation>Mivra %1 se descargó y se verificó. Instálelo desde %2.</translation>
    </message>
    <message>
        <source>Mivra could not check for updates. Try again later.</source>
        <extracomment>Update check failed (network or disk)</extracomment>
        <translation>Mivra no pudo buscar actualizaciones. Inténtelo más tarde.</translation>
    </message>
    <message>
        <source>An update was offered but failed its security checks, so it was not installed.</source>
        <extracomment>Update check: the offered update failed its security checks</extracomment>
        <translation>Se ofreció una actualización, pero no superó las comprobaciones de seguridad, así que no se instaló.</translation>
    </message>
    <message>
        <source>Mivra %1 could not be installed, so this version is still in use. Choose Check for Updates… to try again.</source>
        <extracomment>Update alert: installing the downloaded update on quit failed; %1 is its version</extracomment>
        <translation>No se pudo instalar Mivra %1, así que se sigue usando esta versión. Elija Buscar actualizaciones… para intentarlo de nuevo.</translation>
    </message>
</context>
<context>
    <name>mivra::VisitAttachmentsModel</name>
    <message>
        <source>Attachments</source>
        <extracomment>Attachments section header</extracomment>
        <translation>Adjuntos</translation>
    </message>
    <message numerus="yes">
        <source>Attachments (%n)</source>
        <extracomment>Attachment section header with count</extracomment>
        <translation>
            <numerusform>Adjuntos (%n)</numerusform>
            <numerusform>Adjuntos (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to delete &quot;%1&quot;? This cannot be undone.</source>
        <extracomment>Delete attachment confirmation; the placeholder is the file&apos;s name</extracomment>
        <translation>¿Está seguro de que desea eliminar &quot;%1&quot;? Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Open a patient before adding an insurance invoice.</source>
        <extracomment>Shown when invoices are picked while no patient is open in the editor</extracomment>
        <translation>Abra un paciente antes de agregar una factura de seguro.</translation>
    </message>
    <message>
        <source>The attachment could not be opened.</source>
        <extracomment>Shown when an attachment could not be decrypted or no application opened it</extracomment>
        <translation>No se pudo abrir el adjunto.</translation>
    </message>
    <message>
        <source>The dropped files did not arrive. Drag them again, or choose them with “Add”.</source>
        <extracomment>Shown when a drop on a visit&apos;s files delivered no file</extracomment>
        <translation>Los archivos soltados no llegaron. Arrástrelos de nuevo o elíjalos con «Agregar».</translation>
    </message>
</context>
</TS>
