#pragma once

#include <string>

#include "app/kwoindex/Arguments.h"
#include "catalogue/file/Catalogue.h"

namespace kwo::cli {

// Runs the command with the catalogue core and returns the program's exit code: 0 done, 1 a
// failure (told on standard error) or, for search and check, nothing found or something found.
int RunCommand(const Invocation& invocation);

// What the commands share: the catalogue at a path, not yet read; the same read, a failure
// naming it; whether -o names a read-only file that --force does not replace (then told on
// standard error); and the magazine's name, --title (UTF-8) or the default.
Catalogue CatalogueAt(const std::string& path);
Catalogue ReadCatalogueNamed(const std::string& path);
bool OutputRefusedAsReadOnly(const Invocation& invocation);
std::string MagazineName(const Invocation& invocation);

// The commands, each the routine of its entry in the command table.
int List(const Invocation& invocation);
int Find(const Invocation& invocation);
int Search(const Invocation& invocation);
int Export(const Invocation& invocation);
int Import(const Invocation& invocation);
int Backup(const Invocation& invocation);
int Check(const Invocation& invocation);
int Publish(const Invocation& invocation);
int Authors(const Invocation& invocation);
int RenameAuthor(const Invocation& invocation);
int Citations(const Invocation& invocation);

}  // namespace kwo::cli
