/*
 * Routes SQLite calls written in the usual way through a table of function pointers filled at run
 * time. One list of names yields the fields of Calls here and the symbol lookups in
 * SqliteOnDemand.cpp; the macros at the end repeat it by hand. A source that writes
 * sqlite3_step(st) thus compiles to a call through calls().step, while types and constants still
 * come from sqlite3.h. load() must have returned true before the first such call, which
 * TessalyDatabase sees to in openWithFlags and backupDatabase.
 */
#pragma once
// SQLite is opened when the first database is, rather than with the program:
// binding its calls at start cost more than any other library of ours, and
// the start of the window and a junk scan open no database. Included in place
// of <sqlite3.h> by this library's own sources only: each sqlite3_ call named
// below goes through the library opened, and no symbol of SQLite's name is
// defined here (the tests link SQLite itself).
#include <QString>

#include <sqlite3.h>

namespace Tessaly::SqliteOnDemand {

// Names stand without their sqlite3_ prefix, because X both pastes them into identifiers and turns
// them into strings. A name added here also needs its macro below: without one, a use would refer
// to SQLite's own symbol and need the library at link time. Each name listed must also exist in
// the library found at run time, or load() fails as a whole.
#define TESSALY_SQLITE_CALLS(X)                                                                                        \
    X(backup_finish)                                                                                                   \
    X(backup_init)                                                                                                     \
    X(backup_step)                                                                                                     \
    X(bind_blob64)                                                                                                     \
    X(bind_double)                                                                                                     \
    X(bind_int64)                                                                                                      \
    X(bind_null)                                                                                                       \
    X(bind_parameter_count)                                                                                            \
    X(bind_parameter_name)                                                                                             \
    X(bind_text64)                                                                                                     \
    X(busy_timeout)                                                                                                    \
    X(changes)                                                                                                         \
    X(clear_bindings)                                                                                                  \
    X(close_v2)                                                                                                        \
    X(column_bytes)                                                                                                    \
    X(column_count)                                                                                                    \
    X(column_int)                                                                                                      \
    X(column_int64)                                                                                                    \
    X(column_name)                                                                                                     \
    X(column_text)                                                                                                     \
    X(column_type)                                                                                                     \
    X(create_function_v2)                                                                                              \
    X(errmsg)                                                                                                          \
    X(exec)                                                                                                            \
    X(extended_result_codes)                                                                                           \
    X(finalize)                                                                                                        \
    X(free)                                                                                                            \
    X(get_autocommit)                                                                                                  \
    X(open_v2)                                                                                                         \
    X(prepare_v2)                                                                                                      \
    X(reset)                                                                                                           \
    X(result_int)                                                                                                      \
    X(serialize)                                                                                                       \
    X(sql)                                                                                                             \
    X(step)                                                                                                            \
    X(total_changes64)                                                                                                 \
    X(user_data)                                                                                                       \
    X(value_double)                                                                                                    \
    X(value_int64)                                                                                                     \
    X(value_numeric_type)                                                                                              \
    X(vfs_find)                                                                                                        \
    X(vfs_register)                                                                                                    \
    X(wal_checkpoint_v2)

// A pointer stays null when its symbol, or the whole library, was not found, so a call made in
// spite of a failed load() would go through null.
struct Calls {
// decltype takes the exact signature from sqlite3.h without evaluating the name, so no reference
// to SQLite's symbol arises. The macros below must stay after this struct: defined earlier, they
// would replace the pasted sqlite3_ name and break the declaration.
#define TESSALY_SQLITE_FIELD(name) decltype(&::sqlite3_##name) name = nullptr;
    TESSALY_SQLITE_CALLS(TESSALY_SQLITE_FIELD)
#undef TESSALY_SQLITE_FIELD
};

// Loads the library the first time (later calls answer at once): false, with
// why in failure(), when it or one of its calls cannot be had.
bool load();
// Also triggers the load when nothing has yet; empty after a success.
QString failure();
// The calls, once load() said yes.
const Calls& calls();

} // namespace Tessaly::SqliteOnDemand

// These macros take no parameters, so the bare name is replaced too, not only a call of it. A
// macro whose name is not in the list above fails to compile where it is used, as Calls has no
// such field.
#define sqlite3_backup_finish (::Tessaly::SqliteOnDemand::calls().backup_finish)
#define sqlite3_backup_init (::Tessaly::SqliteOnDemand::calls().backup_init)
#define sqlite3_backup_step (::Tessaly::SqliteOnDemand::calls().backup_step)
// bindValue passes SQLITE_TRANSIENT so that SQLite copies the bytes: its local buffer is gone
// before the statement is stepped.
#define sqlite3_bind_blob64 (::Tessaly::SqliteOnDemand::calls().bind_blob64)
#define sqlite3_bind_double (::Tessaly::SqliteOnDemand::calls().bind_double)
#define sqlite3_bind_int64 (::Tessaly::SqliteOnDemand::calls().bind_int64)
#define sqlite3_bind_null (::Tessaly::SqliteOnDemand::calls().bind_null)
// SQLite would run unbound markers as NULL, so bindPositional compares this count first: two
// markers with one argument fail.
#define sqlite3_bind_parameter_count (::Tessaly::SqliteOnDemand::calls().bind_parameter_count)
// The name comes with its leading sign, so bindNamed looks up ":id" as "id"; a plain "?" has none
// and is refused.
#define sqlite3_bind_parameter_name (::Tessaly::SqliteOnDemand::calls().bind_parameter_name)
#define sqlite3_bind_text64 (::Tessaly::SqliteOnDemand::calls().bind_text64)
#define sqlite3_busy_timeout (::Tessaly::SqliteOnDemand::calls().busy_timeout)
#define sqlite3_changes (::Tessaly::SqliteOnDemand::calls().changes)
// A reset keeps the bound values, so cached statements need this as well before they serve again.
#define sqlite3_clear_bindings (::Tessaly::SqliteOnDemand::calls().clear_bindings)
// With statements still open the connection lingers until the last is finalized, which lets a
// result set outlive its database's close().
#define sqlite3_close_v2 (::Tessaly::SqliteOnDemand::calls().close_v2)
#define sqlite3_column_bytes (::Tessaly::SqliteOnDemand::calls().column_bytes)
#define sqlite3_column_count (::Tessaly::SqliteOnDemand::calls().column_count)
#define sqlite3_column_int (::Tessaly::SqliteOnDemand::calls().column_int)
#define sqlite3_column_int64 (::Tessaly::SqliteOnDemand::calls().column_int64)
#define sqlite3_column_name (::Tessaly::SqliteOnDemand::calls().column_name)
#define sqlite3_column_text (::Tessaly::SqliteOnDemand::calls().column_text)
#define sqlite3_column_type (::Tessaly::SqliteOnDemand::calls().column_type)
#define sqlite3_create_function_v2 (::Tessaly::SqliteOnDemand::calls().create_function_v2)
#define sqlite3_errmsg (::Tessaly::SqliteOnDemand::calls().errmsg)
#define sqlite3_exec (::Tessaly::SqliteOnDemand::calls().exec)
// Once switched on, codes carry detail in their upper bits: 517 is a kind of SQLITE_BUSY, 5 in the
// low byte. Compare with a plain error code only after masking with 0xff.
#define sqlite3_extended_result_codes (::Tessaly::SqliteOnDemand::calls().extended_result_codes)
#define sqlite3_finalize (::Tessaly::SqliteOnDemand::calls().finalize)
// Memory from sqlite3_serialize must go back through this, not through the C library's free.
#define sqlite3_free (::Tessaly::SqliteOnDemand::calls().free)
#define sqlite3_get_autocommit (::Tessaly::SqliteOnDemand::calls().get_autocommit)
#define sqlite3_open_v2 (::Tessaly::SqliteOnDemand::calls().open_v2)
// Blank or comment-only text gives SQLITE_OK with a null statement, so prepare() tests both.
#define sqlite3_prepare_v2 (::Tessaly::SqliteOnDemand::calls().prepare_v2)
// Returns the error of the preceding step again, so runUpdate judges by the step's own code.
#define sqlite3_reset (::Tessaly::SqliteOnDemand::calls().reset)
#define sqlite3_result_int (::Tessaly::SqliteOnDemand::calls().result_int)
#define sqlite3_serialize (::Tessaly::SqliteOnDemand::calls().serialize)
#define sqlite3_sql (::Tessaly::SqliteOnDemand::calls().sql)
#define sqlite3_step (::Tessaly::SqliteOnDemand::calls().step)
#define sqlite3_total_changes64 (::Tessaly::SqliteOnDemand::calls().total_changes64)
#define sqlite3_user_data (::Tessaly::SqliteOnDemand::calls().user_data)
#define sqlite3_value_double (::Tessaly::SqliteOnDemand::calls().value_double)
#define sqlite3_value_int64 (::Tessaly::SqliteOnDemand::calls().value_int64)
// Text that looks like a number is converted first: '42' reaches integerTest as the integer 42,
// while 'abc' stays text and yields 0.
#define sqlite3_value_numeric_type (::Tessaly::SqliteOnDemand::calls().value_numeric_type)
#define sqlite3_vfs_find (::Tessaly::SqliteOnDemand::calls().vfs_find)
// SQLite keeps the pointer it is given, so the structure must live on, as the static one in
// folderVfs() does; the 0 passed there leaves the default file system in place.
#define sqlite3_vfs_register (::Tessaly::SqliteOnDemand::calls().vfs_register)
#define sqlite3_wal_checkpoint_v2 (::Tessaly::SqliteOnDemand::calls().wal_checkpoint_v2)
