// Installs the bodies of the document size dialogs' hooks: the comic guide dialog and
// the timeline's image size dialog.
#pragma once

void InstallDocumentSizeDialogs();
