#include "scenery/water/FluidArray.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An index outside 0..n-1 reflected about the edge sample (which is not repeated); tiny arrays fold
// as often as needed.
int ReflectIndex(int i, int n)
{
    if (n <= 1)
        return 0;
    const int period = 2 * (n - 1);
    i = std::abs(i) % period;
    return i < n ? i : period - i;
}

// One destination cell of the symmetric convolution with reflected indices.
template <typename T>
T SmoothCellReflected(const SmoothArray<T>& w, int n, const SmoothArray<T>& s, int r, int c)
{
    T sum = 0;
    for (int k = 0; k < n; ++k) {
        const int up = ReflectIndex(r + k, s.mRows);
        const int down = ReflectIndex(r - k, s.mRows);
        for (int m = 0; m < n; ++m) {
            const int right = ReflectIndex(c + m, s.mCols);
            const int left = ReflectIndex(c - m, s.mCols);
            sum += w.At(k, m) * (s.At(up, right) + s.At(up, left) + s.At(down, right) + s.At(down, left));
        }
    }
    return sum;
}

// One interior row span: every sample lies inside, so no index is tested.
template <typename T>
void SmoothRowInterior(const SmoothArray<T>& w, int n, const SmoothArray<T>& s, int r, int c0, int c1, T* out)
{
    const int cols = s.mCols;
    const T* base = s.Data();
    for (int c = c0; c < c1; ++c) {
        T sum = 0;
        for (int k = 0; k < n; ++k) {
            const T* up = base + static_cast<size_t>(r + k) * cols + c;
            const T* down = base + static_cast<size_t>(r - k) * cols + c;
            const T* weights = w.Data() + static_cast<size_t>(k) * w.mCols;
            for (int m = 0; m < n; ++m)
                sum += weights[m] * (up[m] + up[-m] + down[m] + down[-m]);
        }
        out[c] = sum;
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
    const int reach = n - 1;
    for (int r = 0; r < rows; ++r) {
        T* out = destination.Data() + static_cast<size_t>(r) * cols;
        const bool rowInside = r - reach >= 0 && r + reach < rows;
        const int c0 = rowInside ? std::min(reach, cols) : cols;
        const int c1 = rowInside ? std::max(cols - reach, c0) : cols;
        for (int c = 0; c < c0; ++c)
            out[c] = SmoothCellReflected(kernel, n, source, r, c);
        SmoothRowInterior(kernel, n, source, r, c0, c1, out);
        for (int c = c1; c < cols; ++c)
            out[c] = SmoothCellReflected(kernel, n, source, r, c);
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
