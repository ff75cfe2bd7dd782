/*
 * Defines the progress counters, their resets and the two percentage calculations. Resets and
 * reads go through the relaxed atomic helpers, so another thread can poll while work advances.
 * Each counter is atomic by itself; nothing makes a total and its current value change together.
 */
#include "Corvath/c/file_statistic.h"

extern "C" {

int32_t total_of_single_statistic_count = 0;
int32_t current_of_single_statistic_count = 0;
uint64_t total_of_single_statistic_size = 0;
uint64_t current_of_single_statistic_size = 0;
int32_t total_of_added_single_statistic_count = 0;
uint64_t total_of_added_single_statistic_size = 0;
int32_t total_of_deleted_single_statistic_count = 0;
uint64_t total_of_deleted_single_statistic_size = 0;

void init_single_statistic_counter(void)
{
    statistic_write(total_of_single_statistic_count, 0);
    statistic_write(current_of_single_statistic_count, 0);
}

void init_single_statistic_size(void)
{
    statistic_write(total_of_single_statistic_size, uint64_t(0));
    statistic_write(current_of_single_statistic_size, uint64_t(0));
}

void init_added_statistic_counter(void) { statistic_write(total_of_added_single_statistic_count, 0); }
void init_added_statistic_size(void) { statistic_write(total_of_added_single_statistic_size, uint64_t(0)); }
void init_deleted_statistic_counter(void) { statistic_write(total_of_deleted_single_statistic_count, 0); }
void init_deleted_statistic_size(void) { statistic_write(total_of_deleted_single_statistic_size, uint64_t(0)); }

// Both in 64 bits: a count times 100 passes 32 bits at 21 million entries, a size at 42 MB.
int process_of_single_statistic_count(void)
{
    // Read once into a local, so a reset from another thread between the zero test and the
    // division cannot cause a division by zero.
    const int64_t total = statistic_read(total_of_single_statistic_count);
    if (total == 0)
        return 0;
    // The division truncates: 3 of 8 gives 37.
    return int(int64_t(statistic_read(current_of_single_statistic_count)) * 100 / total);
}

int process_of_single_statistic_size(void)
{
    const uint64_t total = statistic_read(total_of_single_statistic_size);
    if (total == 0)
        return 0;
    // The 128-bit type keeps the product with 100 from overflowing for any 64-bit size.
    const unsigned __int128 cur = statistic_read(current_of_single_statistic_size);
    return int(cur * 100 / total);
}

} // extern "C"
