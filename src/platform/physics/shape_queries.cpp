/*
 * Answers two geometric questions: where a ray enters a box, sphere or capsule, and whether two
 * convex shapes overlap. The ray test works in the shape's own frame, and its false covers a miss,
 * a start inside the shape and a shape type it has no formula for. The overlap test uses direct
 * formulas for pairs of boxes and spheres and hands other convex pairs to Bullet's GJK and EPA.
 */
#include "platform/physics/shape_queries.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace platform {

// Bullet's convex ray cast stops within about a millimetre of the surface; these shapes have
// closed forms.
bool ExactRayHit(const btCollisionShape* shape, const btVector3& o, const btVector3& d, btScalar& tHit, btVector3& n) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // The ray is inside the box while it is between both faces on each axis, so it enters at the
      // largest near distance and leaves at the smallest far one. From (-3, 0, 0) along +x with
      // half extents of 1, entry is 2, exit is 4 and the normal is (-1, 0, 0).
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      btScalar tEnter = -BT_LARGE_FLOAT, tExit = BT_LARGE_FLOAT;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces never crosses them: it misses if it starts outside
        // them, otherwise this axis sets no limit. Skipping it also avoids dividing by zero.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
          if (o[i] < -h[i] || o[i] > h[i]) return false;
          continue;
        }
        btScalar a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > tEnter) {
          tEnter = a;
          axis = i;
        }
        tExit = std::min(tExit, b);
      }
      // A negative entry means the ray starts inside or the box lies behind it; axis is still -1
      // when the direction is practically zero.
      if (axis < 0 || tEnter > tExit || tEnter < 0) return false;
      tHit = tEnter;
      n = btVector3(0, 0, 0);
      n[axis] = d[axis] > 0 ? -1 : 1;
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
      // Solves t² + 2bt + c = 0, which holds only for a direction of unit length. For radius 1
      // seen from (0, 0, -3) along +z, b = -3, c = 8 and disc = 1, so the hit is at 2. A negative
      // c means the start is inside.
      btScalar b = o.dot(d), c = o.length2() - r * r;
      btScalar disc = b * b - c;
      if (c < 0 || disc < 0) return false;
      tHit = -b - std::sqrt(disc);
      if (tHit < 0) return false;
      n = (o + d * tHit) / r;
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      btScalar r = cap->getRadius(), h = cap->getHalfHeight();
      btVector3 u(0, 0, 0);
      u[cap->getUpAxis()] = 1;
      btScalar best = BT_LARGE_FLOAT;
      // Removing the part along the axis turns the cylinder into a circle test. dp is usually
      // shorter than d, which is why this quadratic keeps its a term.
      btVector3 op = o - u * o.dot(u), dp = d - u * d.dot(u);
      btScalar a = dp.length2(), b = op.dot(dp), c = op.length2() - r * r;
      if (c < 0 && std::fabs(o.dot(u)) <= h) return false;  // inside the straight part
      // With a near 0 the ray runs along the axis and can enter only through a cap.
      if (a > btScalar(1e-12) && b * b - a * c >= 0) {
        btScalar t = (-b - std::sqrt(b * b - a * c)) / a;
        btVector3 p = o + d * t;
        if (t >= 0 && std::fabs(p.dot(u)) <= h) {
          best = t;
          n = (p - u * p.dot(u)) / r;
        }
      }
      // Each cap is tested as a whole sphere, and the nearest hit among both caps and the straight
      // part wins.
      for (btScalar side : {h, -h}) {
        btVector3 oc = o - u * side;
        btScalar bb = oc.dot(d), cc = oc.length2() - r * r;
        if (cc < 0) return false;  // inside a cap
        btScalar disc = bb * bb - cc;
        if (disc < 0) continue;
        btScalar t = -bb - std::sqrt(disc);
        if (t >= 0 && t < best) {
          best = t;
          n = (o + d * t - u * side) / r;
        }
      }
      if (best == BT_LARGE_FLOAT) return false;
      tHit = best;
      return true;
    }
    default: return false;
  }
}

namespace {

// Separating-axis test of two oriented boxes (the 15 axes of box against box).
bool BoxBox(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
  const btVector3 ea = a.getHalfExtentsWithMargin(), eb = b.getHalfExtentsWithMargin();
  const btMatrix3x3& ra = ta.getBasis();
  const btMatrix3x3& rb = tb.getBasis();
  btMatrix3x3 r = ra.transposeTimes(rb);  // b's axes in a's frame
  btVector3 t = ra.transpose() * (tb.getOrigin() - ta.getOrigin());
  btScalar absR[3][3];
  const btScalar eps = btScalar(1e-6);
  // Nearly parallel edges give a cross product close to zero, where rounding could report a false
  // gap. The small addition prevents that, at the price of counting boxes a hair apart as
  // overlapping.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(r[i][j]) + eps;
  // Face axes of a: the boxes are apart if the centre distance reaches the sum of both extents.
  // Unrotated boxes with half extents of 1, set 2.5 apart on x, stop here since 2.5 >= 2.
  for (int i = 0; i < 3; ++i) {
    btScalar rb0 = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) >= ea[i] + rb0) return false;
  }
  for (int j = 0; j < 3; ++j) {
    btScalar ra0 = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra0 + eb[j]) return false;
  }
  // Cross products of one edge from each box. Such an axis is perpendicular to both edges, so
  // extents i and j drop out and only the other two of each box count.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar ra0 = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      btScalar rb0 = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra0 + rb0) return false;
    }
  }
  return true;
}

// Clamping the sphere's centre to the box gives the nearest box point. With half extents of 1 and
// a centre at (3, 0, 0) that is (1, 0, 0), so only a radius above 2 overlaps. A centre inside
// clamps to itself, at distance 0.
bool SphereBox(const btSphereShape& s, const btTransform& ts, const btBoxShape& b, const btTransform& tb) {
  btVector3 c = tb.invXform(ts.getOrigin());
  btVector3 e = b.getHalfExtentsWithMargin();
  btVector3 q(std::clamp(c.x(), -e.x(), e.x()), std::clamp(c.y(), -e.y(), e.y()), std::clamp(c.z(), -e.z(), e.z()));
  return (c - q).length2() < s.getRadius() * s.getRadius();
}

// Keeps the smallest signed distance the detector reports; below zero means penetration.
struct DepthResult final : btDiscreteCollisionDetectorInterface::Result {
  bool touched = false;
  btScalar depth = BT_LARGE_FLOAT;
  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3&, const btVector3&, btScalar d) override {
    touched = true;
    depth = std::min(depth, d);
  }
};

}  // namespace

bool ConvexOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb) {
  // The GJK path casts to btConvexShape, so a pair with a concave shape is answered false before
  // any cast.
  if (!a->isConvex() || !b->isConvex()) return false;
  int ka = a->getShapeType(), kb = b->getShapeType();
  if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
    return BoxBox(*static_cast<const btBoxShape*>(a), ta, *static_cast<const btBoxShape*>(b), tb);
  if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
    btScalar r = static_cast<const btSphereShape*>(a)->getRadius() + static_cast<const btSphereShape*>(b)->getRadius();
    return (ta.getOrigin() - tb.getOrigin()).length2() < r * r;
  }
  if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
    return SphereBox(*static_cast<const btSphereShape*>(a), ta, *static_cast<const btBoxShape*>(b), tb);
  if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
    return SphereBox(*static_cast<const btSphereShape*>(b), tb, *static_cast<const btBoxShape*>(a), ta);
  // Capsules and hulls: distance by GJK, depth by EPA when they interpenetrate.
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a), static_cast<const btConvexShape*>(b), &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  DepthResult result;
  gjk.getClosestPoints(in, result, nullptr);
  // The detector also reports points for shapes that are apart, so touched alone does not prove an
  // overlap.
  return result.touched && result.depth < 0;
}

}  // namespace platform
