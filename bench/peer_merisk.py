#!/usr/bin/env python3
"""What a user might write instead of merisk: the same surface file with numpy and scipy.

    peer_merisk.py NET OUTPUT m n M N

NET holds the m x n control net as vertex lines numbered row by row. The surface is
the uniform bicubic B-spline over the net, sampled M times along the rows and N times
across them in every patch, its vertex lines written patch by patch as merisk writes
them, then the separator and four face lines per grid cell.
"""
import sys

import numpy as np
from scipy.interpolate import BSpline


def basis(count, steps):
    """Design matrix of a uniform cubic B-spline over count control points, sampled
    steps times per segment from the second point's segment to the last."""
    knots = np.arange(count + 4, dtype=float)
    samples = (count - 3) * steps + 1
    x = 3 + np.arange(samples) / steps
    x[-1] = count  # exactly the end of the valid range
    return BSpline.design_matrix(x, knots, 3).toarray()


def main():
    netname, outname = sys.argv[1], sys.argv[2]
    m, n, M, N = (int(a) for a in sys.argv[3:7])
    net = np.loadtxt(netname, max_rows=m * n)
    order = np.argsort(net[:, 0])
    points = net[order, 1:4].reshape(n, m, 3)

    rows = basis(n, N)  # grid rows, across the rows of the net
    cols = basis(m, M)  # grid columns, along them
    grid = np.einsum("rn,nmc,qm->rqc", rows, points, cols).astype(np.float32)
    A = cols.shape[0]

    # merisk's order: patch by patch, each vertex once.
    R, Q = [], []
    for i in range(n - 3):
        for j in range(m - 3):
            r0 = 0 if i == 0 else 1
            q0 = 0 if j == 0 else 1
            rr, qq = np.meshgrid(np.arange(i * N + r0, (i + 1) * N + 1),
                                 np.arange(j * M + q0, (j + 1) * M + 1), indexing="ij")
            R.append(rr.ravel())
            Q.append(qq.ravel())
    R = np.concatenate(R)
    Q = np.concatenate(Q)
    vertices = np.column_stack([R * A + Q + 1, grid[R, Q].astype(np.float64)])

    ii, jj = np.meshgrid(np.arange((n - 3) * N), np.arange(A - 1), indexing="ij")
    P = (ii * A + jj + 1).ravel()
    faces = np.empty((P.size, 4, 3), dtype=np.int64)
    faces[:, 0] = np.column_stack([P, -(P + A + 1), P + 1])
    faces[:, 1] = np.column_stack([P + A + 1, -P, P + A])
    faces[:, 2] = np.column_stack([P, -(P + A + 1), P + A])
    faces[:, 3] = np.column_stack([P + A + 1, -P, P + 1])

    with open(outname, "w") as out:
        np.savetxt(out, vertices, fmt="%d %f %f %f")
        out.write("Faces:\n")
        np.savetxt(out, faces.reshape(-1, 3), fmt="%d %d %d.")


if __name__ == "__main__":
    main()
