#pragma once
// The dense arrays the wave simulation is built from: a row-major grid of numbers and its smoothing
// operations (the kernel convolutions of the wave step and the stamps of disturbances).

#include <cstddef>
#include <vector>

template <typename T>
class Array {
public:
    // cols x rows elements, copied from data when given, else zero.
    Array(int cols, int rows, const T* data = nullptr);
    Array(const Array& other) = default;
    Array& operator=(const Array& other) = default;

    T& At(int r, int c) { return mData[static_cast<size_t>(r) * mCols + c]; }
    const T& At(int r, int c) const { return mData[static_cast<size_t>(r) * mCols + c]; }
    T* Data() { return mData.data(); }
    const T* Data() const { return mData.data(); }
    void Fill(T value);
    // Same size and elements as other; no allocation when the sizes agree.
    void CopyValues(const Array& other);
    void Resize(int cols, int rows);

    // Moves the source by the fractions fy, fx of a cell; the border rows and columns are copied.
    static void ShiftBilinear(double fy, double fx, const Array& source, Array& destination);
    // Each interior cell becomes the mean of itself and its four neighbours; borders are copied.
    static void AverageFivePoint(const Array& source, Array& destination);

    std::vector<T> mData;
    int mRows = 0;
    int mCols = 0;
    int mCount = 0;
};

template <typename T>
class SmoothArray : public Array<T> {
public:
    SmoothArray(int cols, int rows, const T* data = nullptr)
        : Array<T>(cols, rows, data), mRowSums(static_cast<size_t>(this->mCols))
    {
    }

    // The symmetric convolution with a kernel quadrant: every weight takes four mirrored samples, and
    // indices outside the array reflect about the edge sample. Destination has the source's size.
    static void Smooth(const SmoothArray& kernel, SmoothArray& source, SmoothArray& destination);
    // The full convolution with zero borders; false (destination untouched) unless the kernel is
    // square with an odd size.
    static bool Convolve(const SmoothArray& kernel, const SmoothArray& source, SmoothArray& destination);
    // Convolve with [1 2 1; 2 4 2; 1 2 1] / 16.
    static void SmoothBinomial(const SmoothArray& source, SmoothArray& destination);

    int mBoundaryMode = 0;  // 0 reflect, 1 absorb
    int mKernelSize = 0;
    int mKernelHalf = 0;
    const SmoothArray* mKernel = nullptr;  // refers
    // Smoothing's working row, made with the array so that a step allocates nothing.
    std::vector<T> mRowSums;
};

extern template class Array<double>;
extern template class SmoothArray<double>;
