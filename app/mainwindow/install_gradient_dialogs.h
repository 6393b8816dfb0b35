// The gradient editor's entries of the menu hooks and command prompts, and the host the
// editor reads the main window's gradient list through.
#pragma once

void InstallGradientDialogs();
