#pragma once
// Overwrites a file's content in place before the caller removes it: four
// passes of random bytes, two passes of a one-byte pattern, or one random pass.
// The path entry points open the file through the descriptor walk, as every
// removal does: a regular file only, no link followed, never the Mac root, the
// home or a folder holding either. Only the places that hold data are
// written, and a file with other names is never overwritten. Failures are
// results, never an exit.
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

// Random-device descriptors kept open between calls; -1 when closed.
extern int spc_devrand_fd;
extern int spc_devrand_fd_noblock;
extern int spc_devurand_fd;

// 1 when the file was opened and every pass of the wipe was written; 2 when
// the file has other names (hard links): its content is theirs too, so it is
// not overwritten and only this name is removed; 0 for a null path, a path
// refused or not opened, or a pass that failed.
int erase_file_guttman(const char* path);
int erase_file_amer_standard(const char* path);
int erase_file_single_random(const char* path);

// The wipes on an open stream or descriptor: 0 done (also for an empty file),
// -1 failed or refused (a file with other names is never overwritten).
int spc_file_wipe(FILE* file);
int spec_file_wipe_ame(FILE* file);
int spec_file_single_wipe(FILE* file);
int spc_fd_wipe(int fd);
int spec_fd_wipe_ame(int fd);
int spec_fd_single_wipe(int fd);

// One pass from offset 0 over length bytes where the file holds data (holes
// are left as they are), flushed to the disk: 0 done, -1 failed.
int random_pass(int fd, size_t length);
int pattern_pass(int fd, const unsigned char* pattern, size_t length);
// 1 when every byte was written (interrupted writes retried), 0 otherwise.
int write_data(int fd, const void* buffer, size_t length);

// The random sources: 0 done, -1 failed (devices that cannot be opened or read).
int spc_rand_init(void);
void spc_rand_destroy(void);
int spc_rand(unsigned char* buffer, size_t length);
int spc_keygen(unsigned char* buffer, size_t length);
int spc_entropy(unsigned char* buffer, size_t length);
int spc_make_fd_nonblocking(int fd);

// A value of n random bits (n <= 8), as a signed byte sign-extended.
int random_character_with_digit(int bits);
// Two's complement of a negative character over n bits; others unchanged.
int complement_character_with_char(char c, int bits);

#ifdef __cplusplus
}
#endif
