// What a user of OpenCASCADE might write instead of merisk: the same surface file from
// a Geom_BSplineSurface over the net, each point evaluated by the library.
//
//     peer_merisk_occt NET OUTPUT m n M N
//
// NET holds the m x n control net as vertex lines numbered row by row. The knots are
// uniform and not clamped, so the surface's range is the one merisk samples; the grid
// is M steps per patch along the rows and N across them, its vertex lines written
// patch by patch as merisk writes them, then the separator and four face lines per
// grid cell. The points go through a float on their way out, as merisk's do.
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct knots {
    TColStd_Array1OfReal values;
    TColStd_Array1OfInteger mults;
    explicit knots(int poles) : values(1, poles + 4), mults(1, poles + 4) {
        for (int k = 1; k <= poles + 4; ++k) {
            values(k) = k - 4;
            mults(k) = 1;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: peer_merisk_occt NET OUTPUT m n M N\n");
        return 2;
    }
    const int m = std::atoi(argv[3]), n = std::atoi(argv[4]);
    const int M = std::atoi(argv[5]), N = std::atoi(argv[6]);
    FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr || m < 4 || n < 4 || M < 1 || N < 1)
        return 2;
    TColgp_Array2OfPnt poles(1, m, 1, n);
    for (int k = 0; k < m * n; ++k) {
        int number = 0;
        double x = 0, y = 0, z = 0;
        if (std::fscanf(in, "%d %lf %lf %lf", &number, &x, &y, &z) != 4 || number < 1 ||
            number > m * n)
            return 2;
        poles((number - 1) % m + 1, (number - 1) / m + 1) = gp_Pnt(x, y, z);
    }
    std::fclose(in);
    const knots u(m), v(n);
    Handle(Geom_BSplineSurface) surface =
        new Geom_BSplineSurface(poles, u.values, v.values, u.mults, v.mults, 3, 3);

    const int A = (m - 3) * M + 1, B = (n - 3) * N + 1; // grid columns and rows
    std::vector<float> grid(static_cast<std::size_t>(A) * B * 3);
    for (int r = 0; r < B; ++r)
        for (int q = 0; q < A; ++q) {
            const gp_Pnt p = surface->Value(static_cast<double>(q) / M, static_cast<double>(r) / N);
            float* g = &grid[(static_cast<std::size_t>(r) * A + q) * 3];
            g[0] = static_cast<float>(p.X());
            g[1] = static_cast<float>(p.Y());
            g[2] = static_cast<float>(p.Z());
        }

    FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr)
        return 1;
    // merisk's order: patch by patch, each vertex once.
    for (int i = 0; i < n - 3; ++i)
        for (int j = 0; j < m - 3; ++j)
            for (int r = i * N + (i == 0 ? 0 : 1); r <= (i + 1) * N; ++r)
                for (int q = j * M + (j == 0 ? 0 : 1); q <= (j + 1) * M; ++q) {
                    const float* g = &grid[(static_cast<std::size_t>(r) * A + q) * 3];
                    std::fprintf(out, "%d %f %f %f\n", r * A + q + 1, g[0], g[1], g[2]);
                }
    std::fputs("Faces:\n", out);
    for (int i = 0; i < B - 1; ++i)
        for (int j = 0; j < A - 1; ++j) {
            const int P = i * A + j + 1;
            std::fprintf(out, "%d %d %d.\n%d %d %d.\n%d %d %d.\n%d %d %d.\n", P, -(P + A + 1),
                         P + 1, P + A + 1, -P, P + A, P, -(P + A + 1), P + A, P + A + 1, -P, P + 1);
        }
    return std::fclose(out) == 0 ? 0 : 1;
}
