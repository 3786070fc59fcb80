// The reader of other tools' models, through assimp. Only the programs that link this
// file load that library; the plain viewer hands such files over to them.
#include "foreign.h"

#include "import.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <new>

namespace kit::vestil {

namespace {

// The scene's meshes into three builders: polygons, lines and points.
class collector {
  public:
    explicit collector(const aiScene& s) : scene(s) {}

    // "" or why the scene cannot become a kit model.
    std::string walk(const aiNode* node, const aiMatrix4x4& parent, int depth) {
        if (depth > 1000)
            return "its scene is nested too deeply";
        const aiMatrix4x4 place = parent * node->mTransformation;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] >= scene.mNumMeshes || !scene.mMeshes[node->mMeshes[i]])
                return "a node names a mesh it does not have";
            if (std::string bad = mesh(*scene.mMeshes[node->mMeshes[i]], place); !bad.empty())
                return bad;
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (std::string bad = walk(node->mChildren[i], place, depth + 1); !bad.empty())
                return bad;
        return "";
    }

    std::string mesh(const aiMesh& me, const aiMatrix4x4& place) {
        if (me.mNumVertices > 0 && !me.mVertices)
            return "a mesh has no positions";
        // Positions first, once each: faces name them by index.
        std::vector<objectfile::point> at(me.mNumVertices);
        for (unsigned i = 0; i < me.mNumVertices; ++i) {
            const aiVector3D p = place * me.mVertices[i];
            at[i] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            if (!std::isfinite(at[i].x) || !std::isfinite(at[i].y) || !std::isfinite(at[i].z))
                return "a vertex lies at a coordinate that is not a finite number";
        }
        if (me.mNumFaces == 0) {
            for (const objectfile::point& p : at)
                points.vertex(p);
            return "";
        }
        std::vector<int> corners;
        for (unsigned i = 0; i < me.mNumFaces; ++i) {
            const aiFace& f = me.mFaces[i];
            modelbuilder& b = f.mNumIndices >= 3 ? polygons : f.mNumIndices == 2 ? lines : points;
            corners.clear();
            for (unsigned k = 0; k < f.mNumIndices; ++k) {
                if (f.mIndices[k] >= me.mNumVertices)
                    return "a face names a vertex its mesh does not have";
                corners.push_back(b.vertex(at[f.mIndices[k]]));
            }
            if (b.full())
                return toomanyvertices();
            if (f.mNumIndices >= 3)
                b.polygon(corners);
            else if (f.mNumIndices == 2)
                b.polyline(corners);
        }
        return "";
    }

    // One model for the faces and one for the lines; points alone when neither.
    void finish(const std::string& name, std::vector<loaded>& models) {
        const bool faces = polygons.faces() > 0, edges = lines.edges() > 0;
        if (faces)
            models.push_back({name, polygons.take()});
        if (edges)
            models.push_back({name, lines.take()});
        if (!faces && !edges)
            models.push_back({name, points.take()});
    }

    bool full() const { return polygons.full() || lines.full() || points.full(); }

  private:
    const aiScene& scene;
    modelbuilder polygons, lines, points;
};

std::string lowercase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scene read into models, or why not.
foreignread convert(const aiScene& scene, const std::string& name, std::vector<loaded>& models,
                    std::string& fault) {
    collector c(scene);
    std::string bad;
    if (scene.mRootNode) {
        bad = c.walk(scene.mRootNode, aiMatrix4x4(), 0);
    } else {
        for (unsigned i = 0; i < scene.mNumMeshes && bad.empty(); ++i)
            if (scene.mMeshes[i])
                bad = c.mesh(*scene.mMeshes[i], aiMatrix4x4());
    }
    if (bad.empty() && c.full())
        bad = toomanyvertices();
    if (!bad.empty()) {
        fault = name + ": " + bad;
        return foreignread::fault;
    }
    c.finish(name, models);
    return foreignread::done;
}

// Why a file must not reach the library, or "": inputs known to make it loop forever.
// Its PLY reader never ends on a header without its end line.
std::string gate(std::string_view start, const std::string& format) {
    if (format != "ply")
        return "";
    for (std::size_t at = start.find("\nend_header"); at != std::string_view::npos;
         at = start.find("\nend_header", at + 1)) {
        const std::size_t after = at + 11;
        if (after == start.size() || start[after] == '\n' || start[after] == '\r')
            return "";
    }
    return "looks like PLY but its header has no end_header line";
}

// How far a PLY header is looked for: any real one is far shorter.
constexpr std::size_t headerroom = 1 << 16;

// Assimp reports its own lack of memory as an error text.
void rethrowmemory(const Assimp::Importer& importer) {
    if (std::string(importer.GetErrorString()).find("bad_alloc") != std::string::npos)
        throw std::bad_alloc();
}

} // namespace

foreignread readforeign(const std::string& name, std::vector<loaded>& models, std::string& fault) {
    try {
        std::string head, format;
        if (std::uintmax_t size = 0; filehead(name, head, size, headerroom))
            format = foreignformat(head, size);
        const bool plyname = name.size() > 4 && lowercase(name.substr(name.size() - 4)) == ".ply";
        if (std::string why = gate(head, plyname ? "ply" : lowercase(format)); !why.empty()) {
            fault = name + ": " + why;
            return foreignread::fault;
        }
        Assimp::Importer importer;
        // No post-processing: polygons stay whole for the fan that marks their diagonals.
        const aiScene* scene = importer.ReadFile(name, 0);
        if (!scene && !format.empty()) {
            // A known format under a name its reader does not claim (an OBJ saved as
            // .dat, say): read again with the format named.
            std::ifstream f(name, std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(f), {}};
            scene = importer.ReadFileFromMemory(content.data(), content.size(), 0,
                                                lowercase(format).c_str());
        }
        if (!scene) {
            rethrowmemory(importer);
            const std::string why = importer.GetErrorString();
            if (format.empty())
                fault = name + ": neither a kit object file nor a model any reader understands";
            else
                fault = name + ": looks like " + format + " but cannot be read as " + format +
                        (why.empty() ? "" : ": " + why);
            return foreignread::fault;
        }
        return convert(*scene, name, models, fault);
    } catch (const std::bad_alloc&) {
        fault = name + ": cannot be read: out of memory";
        return foreignread::fault;
    }
}

foreignread readforeignbytes(const std::string& name, std::string_view bytes, const char* format,
                             std::vector<loaded>& models, std::string& fault) {
    try {
        const std::string named = *format ? format : lowercase(foreignformat(bytes, bytes.size()));
        if (std::string why = gate(bytes.substr(0, headerroom), named); !why.empty()) {
            fault = name + ": " + why;
            return foreignread::fault;
        }
        Assimp::Importer importer;
        const aiScene* scene =
            importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, named.c_str());
        if (!scene) {
            rethrowmemory(importer);
            fault = name + ": cannot be read: " + importer.GetErrorString();
            return foreignread::fault;
        }
        return convert(*scene, name, models, fault);
    } catch (const std::bad_alloc&) {
        fault = name + ": cannot be read: out of memory";
        return foreignread::fault;
    }
}

// This program reads other formats itself, so it never hands a run over.
int handover(const settings&, std::ostream& err) {
    err << "vestil: no other program reads other tools' models\n";
    return 1;
}

} // namespace kit::vestil
