#pragma once
// Running a tool as administrator after the user's approval. A command line is
// "--icon=<file>" and "--prompt=<text>" options, then the tool and its
// arguments, passed to the tool unchanged. 0 is success, 1 failure.

// Receives the tool's output, a chunk at a time, as NUL-terminated text.
using CocoaSudoOutput = void (*)(const char* chunk, void* context);

int cocosSudo(int argc, char* argv[]);
int sudo(int argc, char* argv[]);
int useCocos(int argc, char* argv[], CocoaSudoOutput output, void* context);

// args end with a null pointer; icon and prompt may be null.
int sudoprivilege(const char* tool, char* const args[], const char* icon, const char* prompt);
int cocoasudo(
    const char* tool, char* const args[], const char* icon, const char* prompt, CocoaSudoOutput output, void* context);

// Newly allocated (free() it) path of name in the first PATH entry that holds
// it as an executable regular file; null when none.
char* which(const char* name);
// Newly allocated "folder/name" with one "/" between them.
char* addfiletopath(const char* folder, const char* name);
// 1 when path is a regular file this process may execute, else 0.
int isexecfile(const char* path);
void usage(const char* program);
