#include "scenery/water/FluidArray.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// An index outside 0..n-1 reflected about the edge sample (which is not repeated); tiny arrays fold
// as often as needed.
int ReflectIndex(int i, int n)
{
    if (n <= 1)
        return 0;
    // One reflection covers every index a kernel reaches on all but the smallest arrays.
    if (i >= 0 && i < n)
        return i;
    if (i < 0 && -i < n)
        return -i;
    if (i >= n && i < 2 * n - 1)
        return 2 * (n - 1) - i;
    const int period = 2 * (n - 1);
    i = std::abs(i) % period;
    return i < n ? i : period - i;
}

// Kernels up to this size find their reflected rows on the stack; the water's kernels are 7 and at
// most 32 wide.
constexpr int kRowCache = 64;

// One destination row of the symmetric convolution: up[k] and down[k] are the rows k above and below,
// already reflected about the edge; pair holds a row's worth of their sums. The columns within the
// kernel's reach of a side reflect too; the others need no test, and their sums run along the row for
// each weight in turn, which the compiler turns into vector code.
template <typename T>
void SmoothRow(const SmoothArray<T>& w, int n, const T* const* up, const T* const* down, int cols, T* pair, T* out)
{
    const int reach = n - 1;
    const int c0 = std::min(reach, cols);
    const int c1 = std::max(cols - reach, c0);
    const auto edge = [&](int c) {
        T sum = 0;
        for (int m = 0; m < n; ++m) {
            const int right = ReflectIndex(c + m, cols);
            const int left = ReflectIndex(c - m, cols);
            for (int k = 0; k < n; ++k)
                sum += w.At(k, m) * (up[k][right] + up[k][left] + down[k][right] + down[k][left]);
        }
        return sum;
    };
    for (int c = 0; c < c0; ++c)
        out[c] = edge(c);
    for (int c = c1; c < cols; ++c)
        out[c] = edge(c);
    if (c1 <= c0)
        return;
    std::fill(out + c0, out + c1, T(0));
    for (int k = 0; k < n; ++k) {
        const T* u = up[k];
        const T* d = down[k];
        for (int c = 0; c < cols; ++c)
            pair[c] = u[c] + d[c];
        for (int m = 0; m < n; ++m) {
            const T weight = w.At(k, m);
            for (int c = c0; c < c1; ++c)
                out[c] += weight * (pair[c + m] + pair[c - m]);
        }
    }
}

}  // namespace

template <typename T>
Array<T>::Array(int cols, int rows, const T* data)
{
    Resize(cols, rows);
    if (data != nullptr)
        std::copy(data, data + mCount, mData.begin());
}

template <typename T>
void Array<T>::Resize(int cols, int rows)
{
    mCols = std::max(cols, 0);
    mRows = std::max(rows, 0);
    mCount = mCols * mRows;
    mData.assign(static_cast<size_t>(mCount), T(0));
}

template <typename T>
void Array<T>::Fill(T value)
{
    std::fill(mData.begin(), mData.end(), value);
}

template <typename T>
void Array<T>::CopyValues(const Array& other)
{
    mRows = other.mRows;
    mCols = other.mCols;
    mCount = other.mCount;
    mData = other.mData;
}

template <typename T>
void Array<T>::ShiftBilinear(double fy, double fx, const Array& s, Array& d)
{
    const double a = fy;
    const double b = fx;
    d.CopyValues(s);
    for (int r = 1; r + 1 < s.mRows; ++r) {
        for (int c = 1; c + 1 < s.mCols; ++c) {
            d.At(r, c) = static_cast<T>(a * (1 - b) * s.At(r, c - 1) + a * b * s.At(r, c) +
                                        (1 - a) * b * s.At(r - 1, c) + (1 - a) * (1 - b) * s.At(r - 1, c - 1));
        }
    }
}

template <typename T>
void Array<T>::AverageFivePoint(const Array& s, Array& d)
{
    d.CopyValues(s);
    for (int r = 1; r + 1 < s.mRows; ++r) {
        for (int c = 1; c + 1 < s.mCols; ++c) {
            d.At(r, c) =
                (s.At(r, c) + s.At(r, c - 1) + s.At(r, c + 1) + s.At(r - 1, c) + s.At(r + 1, c)) / T(5);
        }
    }
}

template <typename T>
void SmoothArray<T>::Smooth(const SmoothArray& kernel, SmoothArray& source, SmoothArray& destination)
{
    const int n = std::min(kernel.mRows, kernel.mCols);
    source.mKernelSize = n;
    source.mKernelHalf = n / 2;
    source.mKernel = &kernel;
    if (n <= 0 || destination.mRows != source.mRows || destination.mCols != source.mCols)
        return;
    const int rows = source.mRows;
    const int cols = source.mCols;
    std::array<const T*, kRowCache> upCache{};
    std::array<const T*, kRowCache> downCache{};
    std::vector<const T*> upLarge;
    std::vector<const T*> downLarge;
    if (n > kRowCache) {
        upLarge.resize(static_cast<size_t>(n));
        downLarge.resize(static_cast<size_t>(n));
    }
    const T** up = n > kRowCache ? upLarge.data() : upCache.data();
    const T** down = n > kRowCache ? downLarge.data() : downCache.data();
    if (source.mRowSums.size() < static_cast<size_t>(cols))
        source.mRowSums.resize(static_cast<size_t>(cols));
    T* pair = source.mRowSums.data();
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < n; ++k) {
            up[k] = source.Data() + static_cast<size_t>(ReflectIndex(r + k, rows)) * cols;
            down[k] = source.Data() + static_cast<size_t>(ReflectIndex(r - k, rows)) * cols;
        }
        SmoothRow(kernel, n, up, down, cols, pair, destination.Data() + static_cast<size_t>(r) * cols);
    }
}

template <typename T>
bool SmoothArray<T>::Convolve(const SmoothArray& kernel, const SmoothArray& source, SmoothArray& destination)
{
    if (kernel.mRows != kernel.mCols || kernel.mRows % 2 == 0)
        return false;
    const int h = kernel.mRows / 2;
    destination.Resize(source.mCols, source.mRows);
    for (int r = h; r < source.mRows - h; ++r) {
        for (int c = h; c < source.mCols - h; ++c) {
            T sum = 0;
            for (int a = 0; a < kernel.mRows; ++a) {
                for (int b = 0; b < kernel.mCols; ++b)
                    sum += kernel.At(a, b) * source.At(r - h + a, c - h + b);
            }
            destination.At(r, c) = sum;
        }
    }
    return true;
}

template <typename T>
void SmoothArray<T>::SmoothBinomial(const SmoothArray& source, SmoothArray& destination)
{
    static const T kWeights[9] = {0.0625, 0.125, 0.0625, 0.125, 0.25, 0.125, 0.0625, 0.125, 0.0625};
    const SmoothArray kernel(3, 3, kWeights);
    Convolve(kernel, source, destination);
}

template class Array<double>;
template class SmoothArray<double>;
