// Plane geometry on integer twips: polygons are arrays of rings, a ring an array of [x, y]
// (first point not repeated). A "shape" is an array of polygons (a multipolygon, holes included
// as further rings: the even-odd rule decides what is inside).

export function ringArea(r) {
  let a = 0;
  for (let i = 0, j = r.length - 1; i < r.length; j = i++) a += (r[j][0] + r[i][0]) * (r[j][1] - r[i][1]);
  return a / 2;
}

export function shapeRings(shape) {
  return shape.flat();
}

export function bbox(rings) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const r of rings) for (const [x, y] of r) {
    if (x < x0) x0 = x; if (y < y0) y0 = y; if (x > x1) x1 = x; if (y > y1) y1 = y;
  }
  return [x0, y0, x1, y1];
}

export function inside(rings, x, y) {
  let c = false;
  for (const r of rings) {
    for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
      const [xi, yi] = r[i], [xj, yj] = r[j];
      if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) c = !c;
    }
  }
  return c;
}

export function segDist2(px, py, ax, ay, bx, by) {
  const dx = bx - ax, dy = by - ay;
  const l = dx * dx + dy * dy;
  let t = l ? ((px - ax) * dx + (py - ay) * dy) / l : 0;
  t = Math.max(0, Math.min(1, t));
  const x = ax + t * dx - px, y = ay + t * dy - py;
  return x * x + y * y;
}

export function edgeDist(rings, x, y) {
  let m = Infinity;
  for (const r of rings)
    for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
      const d = segDist2(x, y, r[j][0], r[j][1], r[i][0], r[i][1]);
      if (d < m) m = d;
    }
  return Math.sqrt(m);
}

export function lineDist(lines, x, y) {
  let m = Infinity;
  for (const l of lines)
    for (let i = 1; i < l.length; i++) {
      const d = segDist2(x, y, l[i - 1][0], l[i - 1][1], l[i][0], l[i][1]);
      if (d < m) m = d;
    }
  return Math.sqrt(m);
}

// Signed distance from a point to a rectangle [x0, y0, x1, y1]: negative inside.
export function rectDist(r, x, y) {
  const dx = Math.max(r[0] - x, x - r[2]), dy = Math.max(r[1] - y, y - r[3]);
  if (dx <= 0 && dy <= 0) return Math.max(dx, dy);
  return Math.hypot(Math.max(dx, 0), Math.max(dy, 0));
}

// Clearance of a point: its distance to the outline when inside the shape and clear of the
// obstacles (rectangles), otherwise -1.
function clearance(rings, obstacles, x, y) {
  if (!inside(rings, x, y)) return -1;
  let d = edgeDist(rings, x, y);
  for (const o of obstacles) d = Math.min(d, rectDist(o, x, y));
  return d;
}

// The point of the shape farthest from its outline (and from the obstacles): grid search, refined.
export function pole(rings, obstacles = []) {
  const [x0, y0, x1, y1] = bbox(rings);
  let step = Math.max(4, Math.max(x1 - x0, y1 - y0) / 60);
  let best = [Math.round((x0 + x1) / 2), Math.round((y0 + y1) / 2)], bestD = -Infinity;
  for (let y = y0 + step / 2; y < y1; y += step)
    for (let x = x0 + step / 2; x < x1; x += step) {
      const d = clearance(rings, obstacles, x, y);
      if (d > bestD) { bestD = d; best = [x, y]; }
    }
  for (let k = 0; k < 4; k++) {
    const s = step / 4;
    const [cx, cy] = best;
    for (let dy = -4; dy <= 4; dy++)
      for (let dx = -4; dx <= 4; dx++) {
        const x = cx + dx * s, y = cy + dy * s;
        const d = clearance(rings, obstacles, x, y);
        if (d > bestD) { bestD = d; best = [x, y]; }
      }
    step = s;
  }
  return { at: [Math.round(best[0]), Math.round(best[1])], clearance: bestD };
}

// Candidate points inside a shape, best clearance first (for placing labels).
export function candidates(rings, obstacles, step) {
  const [x0, y0, x1, y1] = bbox(rings);
  const out = [];
  for (let y = Math.round(y0 + step / 2); y < y1; y += step)
    for (let x = Math.round(x0 + step / 2); x < x1; x += step) {
      const d = clearance(rings, obstacles, x, y);
      if (d > 0) out.push({ at: [x, y], d });
    }
  out.sort((a, b) => b.d - a.d || a.at[1] - b.at[1] || a.at[0] - b.at[0]);
  return out;
}

// Does the rectangle lie inside the shape, at least `margin` away from its outline?
export function rectInside(rings, r, margin) {
  const [x0, y0, x1, y1] = r;
  const pts = [[x0, y0], [x1, y0], [x0, y1], [x1, y1], [(x0 + x1) / 2, y0], [(x0 + x1) / 2, y1]];
  for (const [x, y] of pts) if (!inside(rings, x, y)) return false;
  // No outline vertex or edge may come into the rectangle grown by the margin.
  const g = [x0 - margin, y0 - margin, x1 + margin, y1 + margin];
  for (const ring of rings)
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      if (segmentHitsRect(ring[j], ring[i], g)) return false;
    }
  return true;
}

export function rectsOverlap(a, b, gap = 0) {
  return a[0] - gap < b[2] && b[0] - gap < a[2] && a[1] - gap < b[3] && b[1] - gap < a[3];
}

function segmentHitsRect(a, b, r) {
  // Liang–Barsky clip of the segment against the rectangle.
  let t0 = 0, t1 = 1;
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const p = [-dx, dx, -dy, dy], q = [a[0] - r[0], r[2] - a[0], a[1] - r[1], r[3] - a[1]];
  for (let i = 0; i < 4; i++) {
    if (p[i] === 0) { if (q[i] < 0) return false; continue; }
    const t = q[i] / p[i];
    if (p[i] < 0) { if (t > t1) return false; if (t > t0) t0 = t; } else { if (t < t0) return false; if (t < t1) t1 = t; }
  }
  return true;
}

// The point of a polyline nearest to a given point: index of the nearest vertex.
export function nearestVertex(line, x, y) {
  let best = 0, bd = Infinity;
  line.forEach(([px, py], i) => { const d = (px - x) ** 2 + (py - y) ** 2; if (d < bd) { bd = d; best = i; } });
  return best;
}

// Points every `step` along a polyline, with their distance from its start.
export function samplesAlong(line, step) {
  const out = [];
  let acc = 0, next = 0;
  for (let i = 1; i < line.length; i++) {
    const [ax, ay] = line[i - 1], [bx, by] = line[i];
    const len = Math.hypot(bx - ax, by - ay);
    while (next <= acc + len) {
      const t = len ? (next - acc) / len : 0;
      out.push({ at: [ax + t * (bx - ax), ay + t * (by - ay)], s: next });
      next += step;
    }
    acc += len;
  }
  return { samples: out, length: acc };
}

// Does the rectangle touch the shape (a vertex or edge within `margin`, or a corner inside)?
export function rectTouches(rings, r, margin) {
  const g = [r[0] - margin, r[1] - margin, r[2] + margin, r[3] + margin];
  if (inside(rings, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2) || inside(rings, r[0], r[1])) return true;
  for (const ring of rings)
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) if (segmentHitsRect(ring[j], ring[i], g)) return true;
  return false;
}
