#pragma once

#include <stdexcept>

// A failure inside a formula function that ends the current run at that statement (a
// non-integer INPUT argument, MOD by zero, a value that cannot become an integer). The executor
// catches it; the records and series made before it remain.
class FormulaRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
