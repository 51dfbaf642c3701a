#pragma once

#include <algorithm>
#include <vector>

// The middle figure, or the mean of the two middle ones; 0 when there is none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
