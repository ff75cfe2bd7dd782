#pragma once
#include <QString>

// Large folders added to a sample Mac tree, for trying the program and its
// benchmarks on real amounts of work (never for the test suites, which show
// the same faults with a small tree and a hook).
namespace LargeMac {

struct Sizes {
    long long leftoverFiles = 800000; // below Notely's Application Support folder
    long long cacheFiles = 400000; // below the Quick Look thumbnail cache
    int fileBytes = 1; // each file's length (it still takes a block)
    int perFolder = 1000;
};

// Adds the folders below the home of the tree; false when a file cannot be made.
bool add(const QString& home, const Sizes& sizes);

} // namespace LargeMac
