#pragma once

#include "app/kwoindex/Invocation.h"

namespace kwo::cli {

// The commands, each the routine of its entry in the command table, one file a family. Each
// returns the program's exit code: 0 done, 1 a failure (told on standard error) or, for search,
// find and check, nothing found or something found.
int List(const Invocation& invocation);    // ListCommands.cpp
int Find(const Invocation& invocation);    // ListCommands.cpp
int Search(const Invocation& invocation);  // ListCommands.cpp
int Export(const Invocation& invocation);
int Import(const Invocation& invocation);
int Backup(const Invocation& invocation);
int Check(const Invocation& invocation);
int Publish(const Invocation& invocation);
int Authors(const Invocation& invocation);         // AuthorCommands.cpp
int RenameAuthor(const Invocation& invocation);    // AuthorCommands.cpp
int Subjects(const Invocation& invocation);        // SubjectCommands.cpp
int RenameSubject(const Invocation& invocation);   // SubjectCommands.cpp
int SubjectSee(const Invocation& invocation);      // SubjectCommands.cpp
int SubjectSeeAlso(const Invocation& invocation);  // SubjectCommands.cpp
int Citations(const Invocation& invocation);
int PrintIndex(const Invocation& invocation);  // Qt's painting, on its offscreen platform
int History(const Invocation& invocation);     // HistoryCommands.cpp
int Revert(const Invocation& invocation);      // HistoryCommands.cpp

}  // namespace kwo::cli
