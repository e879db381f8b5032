/*
 * Checks matrix, vector, plane and quaternion functions against results worked out by hand. The
 * helpers at the top build matrices from sixteen numbers and compare values element by element,
 * and the tests pass their results through them. Vectors are rows multiplied from the left, so in
 * a product the left matrix acts first and translation sits in the fourth row. Several tests pass
 * one object as both input and output, which fails if a function writes its result before it has
 * read its operands.
 */
#include "Shared/DirectXCompat/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>

using namespace Windows;

namespace {

// The default tolerance absorbs float rounding; tests that expect exact values pass 0.0f instead.
constexpr float kTol = 1e-5f;
const float kPi = std::acos(-1.0f);
// The sine and cosine of 45 degrees, hence the z and w of a quaternion for a 90 degree turn.
const float kHalf = std::sqrt(0.5f);

// Fills row by row, so v[4] becomes _21 and v[12] to v[14] are the translation. The list must hold
// at least 16 numbers, because the loop reads that many without looking at its size.
D3DXMATRIX matrixOf(std::initializer_list<float> v)
{
    D3DXMATRIX m;
    const float* p = v.begin();
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = p[i];
    return m;
}

D3DXMATRIX identity()
{
    D3DXMATRIX m;
    // The function returns its output pointer, and dereferencing it copies the matrix out before
    // the local one goes.
    return *D3DXMatrixIdentity(&m);
}

::testing::AssertionResult near(const D3DXMATRIX& a, const D3DXMATRIX& b, float tol = kTol)
{
    // The comparison is written as not (difference <= tol) so that a NaN element fails; a plain >
    // would let it pass. The message counts from 1, like the member names: i = 0, j = 2 is
    // reported as _13.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(a.m[i][j] - b.m[i][j]) <= tol))
                return ::testing::AssertionFailure()
                       << "element _" << i + 1 << j + 1 << ": " << a.m[i][j] << " vs " << b.m[i][j];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tol = kTol)
{
    // A NaN makes its comparison false and so ends in the failure below.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult near(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float tol = kTol)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
        std::fabs(a.w - b.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", "
                                         << b.w << ")";
}

::testing::AssertionResult near(const D3DXPLANE& a, const D3DXPLANE& b, float tol = kTol)
{
    // A plane has four floats like a quaternion, so that comparison serves for both.
    D3DXQUATERNION qa(a.a, a.b, a.c, a.d), qb(b.a, b.b, b.c, b.d);
    return near(qa, qb, tol);
}

// Transforms a point with w taken as 1, so translation applies and the result is divided by the
// resulting w.
D3DXVECTOR3 transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    return *D3DXVec3TransformCoord(&out, &v, &m);
}

// Two integer matrices and their product, checked by hand.
const D3DXMATRIX kA = matrixOf({1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 0, 2});
const D3DXMATRIX kB = matrixOf({2, 0, 1, 0, 1, 3, 0, 1, 0, 1, 2, 0, 4, 0, 0, 1});

} // namespace

// Elements are four bytes each and stored by rows: _41 follows twelve floats, at 48, and _23
// follows six, at 24.
TEST(D3DXMath, TypesHaveThePublishedLayout)
{
    EXPECT_EQ(offsetof(D3DXMATRIX, _41), 48u);
    EXPECT_EQ(offsetof(D3DXMATRIX, _23), 24u);
    EXPECT_EQ(offsetof(D3DXQUATERNION, w), 12u);
    EXPECT_EQ(offsetof(D3DXPLANE, d), 12u);
    EXPECT_EQ(offsetof(D3DXVECTOR3, z), 8u);
}

TEST(D3DXMatrix, MultiplyAndTransposeAlsoInPlace)
{
    // The first element is row 1 of kA times column 1 of kB: 1*2 + 2*1 + 0*0 + 1*4 = 8.
    const D3DXMATRIX ab = matrixOf({8, 6, 1, 3, 1, 6, 6, 1, 8, 1, 4, 1, 11, 3, 1, 3});
    const D3DXMATRIX aa = matrixOf({2, 5, 6, 3, 6, 1, 6, 3, 5, 5, 1, 5, 3, 5, 3, 5});
    D3DXMATRIX out;
    EXPECT_EQ(D3DXMatrixMultiply(&out, &kA, &kB), &out);
    EXPECT_TRUE(near(out, ab));
    EXPECT_TRUE(near(kA * kB, ab));

    // The output is in turn both operands, the left one and the right one. A product written
    // straight into it would read elements that are already overwritten.
    D3DXMATRIX m = kA;
    D3DXMatrixMultiply(&m, &m, &m);
    EXPECT_TRUE(near(m, aa));
    m = kA;
    D3DXMatrixMultiply(&m, &m, &kB);
    EXPECT_TRUE(near(m, ab));
    m = kB;
    D3DXMatrixMultiply(&m, &kA, &m);
    EXPECT_TRUE(near(m, ab));

    D3DXMATRIX t, abT;
    D3DXMatrixTranspose(&abT, &ab);
    // The combined call must equal the transpose of the product, not the product of the
    // transposes.
    D3DXMatrixMultiplyTranspose(&t, &kA, &kB);
    EXPECT_TRUE(near(t, abT));
    // These two pin the expected matrix itself: _12 of the transpose is _21 of ab, which is 1, and
    // _41 is _14, which is 3.
    EXPECT_EQ(abT._12, 1.0f);
    EXPECT_EQ(abT._41, 3.0f);
    m = ab;
    D3DXMatrixTranspose(&m, &m);
    EXPECT_TRUE(near(m, abT));
}

TEST(D3DXMatrix, InverseWithDeterminantAlsoInPlace)
{
    // The adjugate of kA, whose determinant is 16. Its first row times the first column of kA
    // gives 5*1 - 3*0 + 9*2 - 7*1 = 16, which becomes 1 after the division.
    const D3DXMATRIX inverse = matrixOf({5, -3, 9, -7, 9, 1, -3, -3, -3, 5, 1, 1, -7, 1, -3, 13});
    D3DXMATRIX expected;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            expected.m[i][j] = inverse.m[i][j] / 16.0f;

    D3DXMATRIX out;
    float det = 0.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &kA), &out);
    EXPECT_FLOAT_EQ(det, 16.0f);
    EXPECT_TRUE(near(out, expected));
    EXPECT_TRUE(near(out * kA, identity()));

    D3DXMATRIX m = kA;
    // The determinant is optional, so null must be accepted, here together with an inverse taken
    // in place.
    EXPECT_EQ(D3DXMatrixInverse(&m, nullptr, &m), &m);
    EXPECT_TRUE(near(m, expected));

    // A rotation and translation: the inverse undoes the transform.
    D3DXMATRIX r, tr, rt, back;
    D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -1.1f, 2.0f);
    D3DXMatrixTranslation(&tr, 4, -5, 6);
    D3DXMatrixMultiply(&rt, &r, &tr);
    ASSERT_NE(D3DXMatrixInverse(&back, nullptr, &rt), nullptr);
    EXPECT_TRUE(near(transform(transform(D3DXVECTOR3(1, 2, 3), rt), back), D3DXVECTOR3(1, 2, 3)));
}

TEST(D3DXMatrix, SingularInverseGivesNullAndIdentity)
{
    D3DXMATRIX singular = kA;
    // The fourth row becomes twice the first, (2, 4, 0, 2), so the rows are dependent and the
    // determinant is 0. The inputs are small integers, so the zero comes out exact.
    for (int j = 0; j < 4; ++j)
        singular.m[3][j] = 2.0f * singular.m[0][j];
    // The output and determinant start with other values, so the checks show that the failing call
    // wrote both.
    D3DXMATRIX out = kB;
    float det = 99.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(near(out, identity(), 0.0f));
}

TEST(D3DXMatrix, RotationsTurnTheAxesTheLeftHandedWay)
{
    D3DXMATRIX x, y, z, ypr;
    D3DXMatrixRotationX(&x, kPi / 2);
    D3DXMatrixRotationY(&y, kPi / 2);
    D3DXMatrixRotationZ(&z, kPi / 2);
    // With a positive quarter turn X takes y to z, Y takes z to x and Z takes x to y. A wrong sign
    // would give the negative axis.
    EXPECT_TRUE(near(transform(D3DXVECTOR3(0, 1, 0), x), D3DXVECTOR3(0, 0, 1)));
    EXPECT_TRUE(near(transform(D3DXVECTOR3(0, 0, 1), y), D3DXVECTOR3(1, 0, 0)));
    EXPECT_TRUE(near(transform(D3DXVECTOR3(1, 0, 0), z), D3DXVECTOR3(0, 1, 0)));

    D3DXMatrixRotationYawPitchRoll(&ypr, kPi / 2, 0, 0);
    EXPECT_TRUE(near(ypr, y));
    // Pitch before yaw, and roll before pitch.
    D3DXMatrixRotationYawPitchRoll(&ypr, kPi / 2, kPi / 2, 0);
    // Pitch takes y to z and yaw then takes z to x. With yaw first, y would stay put and end on z.
    EXPECT_TRUE(near(transform(D3DXVECTOR3(0, 1, 0), ypr), D3DXVECTOR3(1, 0, 0)));
    D3DXMatrixRotationYawPitchRoll(&ypr, 0, kPi / 2, kPi / 2);
    // Roll takes x to y and pitch then takes y to z. With pitch first, x would end on y.
    EXPECT_TRUE(near(transform(D3DXVECTOR3(1, 0, 0), ypr), D3DXVECTOR3(0, 0, 1)));

    D3DXMATRIX axis, z03;
    // The axis has length 2, so the result matches a plain Z rotation only if the axis is
    // normalized first.
    D3DXVECTOR3 v(0, 0, 2);
    D3DXMatrixRotationAxis(&axis, &v, 0.3f);
    D3DXMatrixRotationZ(&z03, 0.3f);
    EXPECT_TRUE(near(axis, z03));
    v = D3DXVECTOR3(1, 1, 1);
    // A third of a turn about the diagonal cycles the axes, x to y to z.
    D3DXMatrixRotationAxis(&axis, &v, 2 * kPi / 3);
    EXPECT_TRUE(near(transform(D3DXVECTOR3(1, 0, 0), axis), D3DXVECTOR3(0, 1, 0)));
    v = D3DXVECTOR3(0, 0, 0);
    D3DXMatrixRotationAxis(&axis, &v, 0.5f);
    // With a zero axis the sine and outer product terms vanish and only the cosine is left on the
    // diagonal.
    const float c = std::cos(0.5f);
    EXPECT_TRUE(near(axis, matrixOf({c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1})));
}

TEST(D3DXMatrix, ScalingTranslationAndReflection)
{
    D3DXMATRIX s, t, r;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixTranslation(&t, 10, 20, 30);
    // Scaling is the left factor and comes first: 1*2 + 10 = 12. The other order would give (1 +
    // 10)*2 = 22.
    EXPECT_TRUE(near(transform(D3DXVECTOR3(1, 1, 1), s * t), D3DXVECTOR3(12, 23, 34)));

    // The plane 2y - 2 = 0 is y = 1 with a normal of length 2. A point at y = 3 is 2 above it and
    // lands 2 below, at -1.
    const D3DXPLANE yIsOne(0, 2, 0, -2);
    D3DXMatrixReflect(&r, &yIsOne);
    EXPECT_TRUE(near(transform(D3DXVECTOR3(2, 3, 4), r), D3DXVECTOR3(2, -1, 4)));
    // A plane without a normal cannot mirror anything, and the result is exactly the identity.
    const D3DXPLANE noNormal(0, 0, 0, 5);
    D3DXMatrixReflect(&r, &noNormal);
    EXPECT_TRUE(near(r, identity(), 0.0f));
}

TEST(D3DXMatrix, LookAtLH)
{
    D3DXMATRIX view;
    D3DXVECTOR3 eye(5, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The view direction is -x, so z = (-1, 0, 0) and x = up cross z = (0, 0, 1). The axes stand
    // in the columns, and _43 = -dot(z, eye) = 5.
    EXPECT_TRUE(near(view, matrixOf({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1})));
    EXPECT_TRUE(near(transform(eye, view), D3DXVECTOR3(0, 0, 0)));

    eye = D3DXVECTOR3(1, 2, 3);
    at = D3DXVECTOR3(1, 2, 10);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The target lies 7 ahead of the eye, so it lands on the view's z axis at 7; a point one to
    // the right lands at x = 1.
    EXPECT_TRUE(near(transform(at, view), D3DXVECTOR3(0, 0, 7)));
    EXPECT_TRUE(near(transform(D3DXVECTOR3(2, 2, 3), view), D3DXVECTOR3(1, 0, 0)));

    // Eye on the target: zero axes, no division by zero.
    D3DXMatrixLookAtLH(&view, &eye, &eye, &up);
    EXPECT_TRUE(near(view, matrixOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 0.0f));
}

TEST(D3DXMatrix, Projections)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, kPi / 2, 2.0f, 1.0f, 101.0f);
    // The y scale is cot(45 degrees) = 1 and the x scale is that over the aspect of 2. The depth
    // terms are 101/100 = 1.01 and -1*101/100 = -1.01.
    EXPECT_TRUE(near(p, matrixOf({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0})));
    EXPECT_TRUE(near(transform(D3DXVECTOR3(0, 0, 1), p), D3DXVECTOR3(0, 0, 0)));
    EXPECT_TRUE(near(transform(D3DXVECTOR3(0, 0, 101), p), D3DXVECTOR3(0, 0, 1)));
    // Here w is the view depth, 10: x = 20*0.5/10 = 1, y = 10/10 = 1 and z = (10*1.01 - 1.01)/10 =
    // 0.909.
    EXPECT_TRUE(near(transform(D3DXVECTOR3(20, 10, 10), p), D3DXVECTOR3(1, 1, 0.909f)));

    D3DXMatrixPerspectiveOffCenterLH(&p, -1, 3, -2, 2, 1, 2);
    // The window is 4 wide and 4 high, giving 2*1/4 = 0.5 twice. Its centre is off in x only: (-1
    // + 3)/(-1 - 3) = -0.5 in the third row.
    EXPECT_TRUE(near(p, matrixOf({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, -0.5f, 0, 2, 1, 0, 0, -2, 0})));

    D3DXMatrixOrthoLH(&p, 4, 2, 1, 3);
    // Depth 1 to 3 maps to 0 to 1 by 0.5*z - 0.5, and w stays 1 because the projection is
    // parallel.
    EXPECT_TRUE(near(p, matrixOf({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, -0.5f, 1})));
}

TEST(D3DXVec3, TransformsAlsoInPlace)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 10, 20, 30);
    D3DXVECTOR3 v(1, 2, 3);
    EXPECT_EQ(D3DXVec3TransformCoord(&v, &v, &m), &v);
    EXPECT_TRUE(near(v, D3DXVECTOR3(11, 22, 33)));
    v = D3DXVECTOR3(1, 2, 3);
    // A normal is a direction, so the translation row must not touch it.
    EXPECT_EQ(D3DXVec3TransformNormal(&v, &v, &m), &v);
    EXPECT_TRUE(near(v, D3DXVECTOR3(1, 2, 3)));

    // A zero fourth column: w is 0, nothing is divided.
    D3DXMATRIX flat = matrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 0});
    v = D3DXVECTOR3(1, 1, 1);
    D3DXVec3TransformCoord(&v, &v, &flat);
    EXPECT_TRUE(near(v, D3DXVECTOR3(3, 4, 5), 0.0f));

    D3DXVECTOR4 v4(1, 2, 3, 2);
    // The first component is 1*2 + 2*1 + 3*0 + 2*4 = 12. All four components are kept and there is
    // no division by w.
    EXPECT_EQ(D3DXVec4Transform(&v4, &v4, &kB), &v4);
    EXPECT_TRUE(near(D3DXQUATERNION(v4.x, v4.y, v4.z, v4.w), D3DXQUATERNION(12, 9, 7, 4)));
}

TEST(D3DXVec3, NormalizeAndSplines)
{
    D3DXVECTOR3 v(3, 0, 4);
    D3DXVec3Normalize(&v, &v);
    EXPECT_TRUE(near(v, D3DXVECTOR3(0.6f, 0, 0.8f)));
    // A zero vector has no direction and must come back as zero, not as NaN.
    v = D3DXVECTOR3(0, 0, 0);
    D3DXVec3Normalize(&v, &v);
    EXPECT_EQ(v, D3DXVECTOR3(0, 0, 0));

    // The points lie on x = y*y, and halfway between p1 and p2 the curve gives 1.5*1.5 = 2.25. The
    // curve runs from p1 at 0 to p2 at 1, while p0 and p3 only shape it.
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 1, 0), p2(4, 2, 0), p3(9, 3, 0);
    D3DXVec3CatmullRom(&v, &p0, &p1, &p2, &p3, 0.5f);
    EXPECT_TRUE(near(v, D3DXVECTOR3(2.25f, 1.5f, 0)));
    D3DXVec3CatmullRom(&v, &p0, &p1, &p2, &p3, 1.0f);
    EXPECT_TRUE(near(v, p2));
    EXPECT_FLOAT_EQ(CatmullRom1d(0.0f, 0, 1, 4, 9), 1.0f);

    const D3DXVECTOR3 a(0, 0, 0), ta(1, 0, 0), b(1, 0, 0), tb(1, 0, 0);
    D3DXVec3Hermite(&v, &a, &ta, &b, &tb, 0.5f);
    EXPECT_TRUE(near(v, D3DXVECTOR3(0.5f, 0, 0)));
    const D3DXVECTOR3 bent(0, 4, 0);
    D3DXVec3Hermite(&v, &a, &bent, &b, &tb, 0.5f);
    // At 0.5 the points weigh 0.5 each and the tangents 0.125 and -0.125: x = 0.5 - 0.125 = 0.375
    // and y = 4*0.125 = 0.5.
    EXPECT_TRUE(near(v, D3DXVECTOR3(0.375f, 0.5f, 0)));
}

TEST(D3DXPlane, BuildNormalizeAndIntersect)
{
    D3DXPLANE p;
    const D3DXVECTOR3 a(1, 0, 0), b(0, 2, 0), c(0, 0, 3), d(2, 0, 0);
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    // The edges from a are (-1, 2, 0) and (-1, 0, 3), and their cross product (6, 3, 2) has length
    // 7. The order of the points sets the sign of the normal.
    EXPECT_TRUE(near(p, D3DXPLANE(6 / 7.0f, 3 / 7.0f, 2 / 7.0f, -6 / 7.0f)));
    const D3DXVECTOR3 e(3, 0, 0);
    // Three points on one line span no plane, and the four coefficients come out as exact zeros.
    D3DXPlaneFromPoints(&p, &a, &d, &e);
    EXPECT_TRUE(near(p, D3DXPLANE(0, 0, 0, 0), 0.0f));

    const D3DXVECTOR3 point(1, 2, 3), normal(0, 0, 2);
    D3DXPlaneFromPointNormal(&p, &point, &normal);
    // The normal is taken as given, without normalizing: d = -(2*3) = -6.
    EXPECT_TRUE(near(p, D3DXPLANE(0, 0, 2, -6), 0.0f));
    D3DXPlaneNormalize(&p, &p);
    EXPECT_TRUE(near(p, D3DXPLANE(0, 0, 1, -3)));
    const D3DXPLANE zero(0, 0, 0, 7);
    D3DXPlaneNormalize(&p, &zero);
    // With no normal to divide by, the plane passes through unchanged, d included.
    EXPECT_TRUE(near(p, zero, 0.0f));

    struct Case {
        D3DXPLANE plane;
        D3DXVECTOR3 v1, v2, hit;
    } cases[] = {
        {D3DXPLANE(0, 1, 0, -2), D3DXVECTOR3(1, 0, 1), D3DXVECTOR3(1, 1, 3), D3DXVECTOR3(1, 2, 5)},
        {D3DXPLANE(0, 0, 2, -4), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(2, 2, 2)},
        {D3DXPLANE(3, 0, 0, -3), D3DXVECTOR3(0, 5, 7), D3DXVECTOR3(2, 5, 7), D3DXVECTOR3(1, 5, 7)},
    };
    // The line runs on past its two points: in the first case y = 2 is reached at twice the step
    // from v1 to v2, giving z = 1 + 2*2 = 5. The other planes have normals of length 2 and 3,
    // which must not shift the hit.
    for (const Case& k : cases) {
        D3DXVECTOR3 out;
        EXPECT_EQ(D3DXPlaneIntersectLine(&out, &k.plane, &k.v1, &k.v2), &out);
        EXPECT_TRUE(near(out, k.hit));
    }
    D3DXVECTOR3 untouched(7, 7, 7);
    const D3DXPLANE y2(0, 1, 0, -2);
    const D3DXVECTOR3 s(0, 0, 0), t(5, 0, 1);
    // The line keeps y = 0 and never meets y = 2, so the call returns null and leaves the output
    // alone. The plane without a normal is refused too.
    EXPECT_EQ(D3DXPlaneIntersectLine(&untouched, &y2, &s, &t), nullptr);
    EXPECT_EQ(untouched, D3DXVECTOR3(7, 7, 7));
    EXPECT_EQ(D3DXPlaneIntersectLine(&untouched, &zero, &s, &t), nullptr);
}

TEST(D3DXQuaternion, FromAndToMatrices)
{
    D3DXMATRIX m;
    // The quaternion is not normalized first, yet with x, y and z at 0 the matrix is the exact
    // identity whatever w is.
    D3DXQUATERNION q(0, 0, 0, 0.5f);
    D3DXMatrixRotationQuaternion(&m, &q);
    EXPECT_TRUE(near(m, identity(), 0.0f));
    q = D3DXQUATERNION(1, 2, 3, 4);
    D3DXMatrixRotationQuaternion(&m, &q);
    // The formula is applied to the raw values: _11 = 1 - 2*(2*2 + 3*3) = -25 and _12 = 2*(1*2 +
    // 3*4) = 28.
    EXPECT_TRUE(near(m, matrixOf({-25, 28, -10, 0, -20, -19, 20, 0, 22, 4, -9, 0, 0, 0, 0, 1}), 0.0f));

    // Each branch of the matrix-to-quaternion reading, and the tie m11 = m22.
    D3DXMATRIX halfTurnXY = matrixOf({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    struct Case {
        D3DXMATRIX m;
        D3DXQUATERNION q;
    } cases[4];
    // The quarter turn has a positive trace and is read through w. The half turns have w = 0, so
    // the largest diagonal element has to choose the component to start from.
    D3DXMatrixRotationZ(&cases[0].m, kPi / 2);
    cases[0].q = D3DXQUATERNION(0, 0, kHalf, kHalf);
    D3DXMatrixRotationX(&cases[1].m, kPi);
    cases[1].q = D3DXQUATERNION(1, 0, 0, 0);
    D3DXMatrixRotationY(&cases[2].m, kPi);
    cases[2].q = D3DXQUATERNION(0, 1, 0, 0);
    cases[3].m = halfTurnXY;
    cases[3].q = D3DXQUATERNION(kHalf, kHalf, 0, 0);
    for (const Case& k : cases) {
        D3DXQUATERNION out;
        D3DXQuaternionRotationMatrix(&out, &k.m);
        EXPECT_TRUE(near(out, k.q));
    }
    // The half turn about z covers the remaining choice, where _33 is the largest.
    D3DXMatrixRotationZ(&m, kPi);
    D3DXQuaternionRotationMatrix(&q, &m);
    EXPECT_TRUE(near(q, D3DXQUATERNION(0, 0, 1, 0)));

    // Round trip through a general rotation.
    D3DXMATRIX ypr, back;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.7f, -0.4f, 2.5f);
    D3DXQuaternionRotationMatrix(&q, &ypr);
    D3DXMatrixRotationQuaternion(&back, &q);
    // Matrices are compared, not quaternions, since q and -q stand for the same rotation.
    EXPECT_TRUE(near(back, ypr));
}

TEST(D3DXQuaternion, NormalizeAndSlerp)
{
    D3DXQUATERNION q(0, 0, 3, 4);
    D3DXQuaternionNormalize(&q, &q);
    EXPECT_TRUE(near(q, D3DXQUATERNION(0, 0, 0.6f, 0.8f)));
    const D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXQuaternionNormalize(&q, &zero);
    EXPECT_TRUE(near(q, zero, 0.0f));

    const D3DXQUATERNION id(0, 0, 0, 1), quarterZ(0, 0, kHalf, kHalf);
    // Halfway to a 90 degree turn is 45 degrees, and a quaternion holds half of that angle, hence
    // pi/8.
    const D3DXQUATERNION eighthZ(0, 0, std::sin(kPi / 8), std::cos(kPi / 8));
    EXPECT_TRUE(near(*D3DXQuaternionSlerp(&q, &id, &quarterZ, 0.5f), eighthZ));
    EXPECT_TRUE(near(*D3DXQuaternionSlerp(&q, &id, &quarterZ, 0.0f), id));
    EXPECT_TRUE(near(*D3DXQuaternionSlerp(&q, &id, &quarterZ, 1.0f), quarterZ));
    // The shorter arc: -q2 is the same rotation as q2.
    const D3DXQUATERNION negQuarterZ(0, 0, -kHalf, -kHalf);
    EXPECT_TRUE(near(*D3DXQuaternionSlerp(&q, &id, &negQuarterZ, 0.5f), eighthZ));

    // Opposite quaternions are one rotation. Once the sign is turned the angle between them is 0,
    // where the usual formula would divide by sin(0), so each t must still give q1.
    const D3DXQUATERNION q1(0.5f, 0.5f, 0.5f, 0.5f), minusQ1(-0.5f, -0.5f, -0.5f, -0.5f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_TRUE(near(*D3DXQuaternionSlerp(&q, &q1, &minusQ1, t), q1));
}
