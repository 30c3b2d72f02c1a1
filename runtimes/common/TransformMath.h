#pragma once
// 4 x 4 float matrices in the row-vector convention of the model layouts: a point p becomes
// p · M, and the translation stands in elements 12, 13 and 14. Orientations are unit
// quaternions (x, y, z, w).

namespace qor::layout {

void SetIdentity(float* matrix);
// out = a · b; out must not alias a or b.
void Multiply(const float* a, const float* b, float* out);
// Scale, then rotation, then translation.
void ComposeTransform(const float* position, const float* orientation, const float* scale, float* out);
// Inverse of an affine matrix (last column 0, 0, 0, 1); false, leaving out unchanged, when singular.
bool InvertAffine(const float* matrix, float* out);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b.
void Slerp(const float* a, const float* b, float t, float* out);

}  // namespace qor::layout
