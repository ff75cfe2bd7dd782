#pragma once
// Process-wide progress counters that the traversals and scanners advance.
// The engine resets them between scans and reads them from another thread.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t total_of_single_statistic_count;
extern int32_t current_of_single_statistic_count;
extern uint64_t total_of_single_statistic_size;
extern uint64_t current_of_single_statistic_size;
extern int32_t total_of_added_single_statistic_count;
extern uint64_t total_of_added_single_statistic_size;
extern int32_t total_of_deleted_single_statistic_count;
extern uint64_t total_of_deleted_single_statistic_size;

void init_single_statistic_counter(void);
void init_single_statistic_size(void);
void init_added_statistic_counter(void);
void init_added_statistic_size(void);
void init_deleted_statistic_counter(void);
void init_deleted_statistic_size(void);

// Percent done: current * 100 / total; 0 while the total is 0.
int process_of_single_statistic_count(void);
int process_of_single_statistic_size(void);

#ifdef __cplusplus
}

// Relaxed atomic steps on the plain exported counters (read by the UI thread).
template <typename T> inline void statistic_add(T& counter, T by)
{
    __atomic_fetch_add(&counter, by, __ATOMIC_RELAXED);
}
template <typename T> inline T statistic_read(const T& counter) { return __atomic_load_n(&counter, __ATOMIC_RELAXED); }
template <typename T> inline void statistic_write(T& counter, T value)
{
    __atomic_store_n(&counter, value, __ATOMIC_RELAXED);
}
#endif
