#pragma once
// Searches through Spotlight's tool, limited to one folder and to items above
// a size threshold, each hit handed to a callback; and a probe that switches
// indexing on and off and tells whether it came up. The tool runs as a child
// process with an argument list: no query, folder or path reaches a shell.
#include "Corvath/mac_file/file_list.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Takes the Spotlight state of is_serv_opened; non-zero goes on searching.
typedef int (*spotlight_permission_callback)(int state);
// Each hit; the record and its path are released after the call.
typedef void (*spotlight_result_callback)(FileStatus* status, void* context);

// 1 when the search ran; 0 for an empty query or folder, and when indexing is
// not enabled and the permission callback is missing or answers 0. Mode 2
// runs one pass, 1 and any other value two passes of the same query.
int list_File_By_Filter(const char* query, int64_t threshold, const char* folder, int mode,
    spotlight_permission_callback permission, spotlight_result_callback result, void* context);
// The command as it would read in a terminal, "mdfind '<query>'": for showing
// only, nothing runs it. Null for an empty query; the caller frees it.
char* frmt_serv_filter_str(const char* query);
// Runs the tool for the query (inside folder when it is not empty) and reports
// each hit larger than threshold (a folder by the bytes below it). Only hits
// that lie below the folder and inside the Mac tree, links resolved, count.
void find_files_by_cmd(
    const char* query, const char* folder, int64_t threshold, spotlight_result_callback result, void* context);
// 1 when indexing answered "Indexing enabled" after being switched on. The
// steps ask through the administrator prompt; 0 when it is missing or declined.
int open_spot_serv_with_request_once(void);

#ifdef __cplusplus
}

#include "Platform/Tool.h"

#include <functional>

// For tests: a runner in place of the child process (program, arguments,
// standard input). An empty function restores the real one.
using SpotlightRunner = std::function<Platform::ToolResult(const QString&, const QStringList&, const QByteArray&)>;
void spotlight_set_runner_for_testing(SpotlightRunner runner);
#endif
