/*
 * Builds and combines 4 x 4 bone matrices. ComposeTransform turns a position, a quaternion and a
 * scale into a matrix, Multiply chains such matrices, InvertAffine undoes one, and Slerp blends
 * two orientations. The functions share no state, and each one writes its result through the
 * caller's pointer.
 */
#include "runtimes/common/TransformMath.h"

#include <cmath>

namespace qor::layout {

void SetIdentity(float* matrix) {
    // Indices 0, 5, 10 and 15 are the multiples of 5, and they form the diagonal.
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Multiply(const float* a, const float* b, float* out) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
            out[row * 4 + col] = sum;
        }
    }
}

void ComposeTransform(const float* position, const float* orientation, const float* scale, float* out) {
    float x = orientation[0], y = orientation[1], z = orientation[2], w = orientation[3];
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero, NaN or infinite length gives no direction to normalise, so the identity orientation
    // is used instead. For example, (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
    if (!(length > 1e-12f) || !std::isfinite(length)) {
        x = y = z = 0.0f;  // no usable orientation: none
        w = 1.0f;
    } else {
        x /= length, y /= length, z /= length, w /= length;
    }
    // Rows are the images of the unit axes (row-vector form of the rotation).
    const float rotation[9] = {
        1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y),
    };
    for (int row = 0; row < 3; ++row) {
        // Each row is multiplied by its own axis's scale factor, so a point is scaled before it is
        // rotated.
        for (int col = 0; col < 3; ++col) out[row * 4 + col] = scale[row] * rotation[row * 3 + col];
        out[row * 4 + 3] = 0.0f;
    }
    out[12] = position[0];
    out[13] = position[1];
    out[14] = position[2];
    out[15] = 1.0f;
}

bool InvertAffine(const float* m, float* out) {
    const double a = m[0], b = m[1], c = m[2];
    const double d = m[4], e = m[5], f = m[6];
    const double g = m[8], h = m[9], i = m[10];
    // This is the determinant of the upper 3 x 3 part, expanded along the first row. A uniform
    // scale of 2 gives 8, and the inverse then has 0.5 on its diagonal.
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A singular or non-finite matrix returns here, before out is written.
    if (!(std::fabs(det) > 1e-20) || !std::isfinite(det)) return false;
    const double inverse[9] = {
        (e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
        (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
        (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det,
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) out[row * 4 + col] = static_cast<float>(inverse[row * 3 + col]);
        out[row * 4 + 3] = 0.0f;
    }
    // The inverse moves the translated origin back: t' = -t · R⁻¹.
    for (int col = 0; col < 3; ++col) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) sum -= m[12 + k] * inverse[k * 3 + col];
        out[12 + col] = static_cast<float>(sum);
    }
    out[15] = 1.0f;
    return true;
}

void Slerp(const float* a, const float* b, float t, float* out) {
    double dot = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2] + double(a[3]) * b[3];
    const double sign = dot < 0.0 ? -1.0 : 1.0;  // q and -q are one rotation: take the shorter arc
    dot *= sign;
    double wa = 1.0 - t;
    double wb = t;
    // When the quaternions are nearly parallel, the sine would be close to 0. In that case the
    // plain linear weights are kept, and the result is normalised below.
    if (dot < 0.9995) {
        const double angle = std::acos(dot);
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    double result[4];
    double length = 0.0;
    for (int i = 0; i < 4; ++i) {
        result[i] = wa * a[i] + wb * sign * b[i];
        length += result[i] * result[i];
    }
    length = std::sqrt(length);
    // A blend of length zero falls back to the identity (0, 0, 0, 1).
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(length > 0.0 ? result[i] / length : (i == 3));
}

}  // namespace qor::layout
