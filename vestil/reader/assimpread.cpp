// The reader of other tools' models, through assimp. Only vestil-reader links this file
// and loads that library. The library was never meant to meet hostile files: it reads
// in that program, fenced and walled in, and reaches no file but the side files inside
// the model's own folder, through the hooks below.
#include "gate.h"
#include "import.h"
#include "names.h"
#include "objread.h"
#include "sidefile.h"
#include "upturn.h"
#include "within.h"

#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/ProgressHandler.hpp>
#include <assimp/scene.h>

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace kit::vestil {

namespace {

std::string uppercase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// How a file's coordinates come into the kit's frame: z up, in the file's own unit made
// metres where the file says what its unit is.
struct frame {
    int up = 3;        // the file's up axis: 1, 2, 3 for x, y, z, negative when it points down
    bool back = false; // its front faces -z where it is y-up, not +z: turned half round
    double unit = 1;   // the factor to the kit's units
    std::string said;  // for --info: "y-up → z-up, unit ×0.01", or "z-up"

    // The position in the kit: turned so that up is +z, scaled by unit.
    objectfile::point kit(const aiVector3D& p) const {
        return upturned(up, back, unit, p.x, p.y, p.z);
    }
};

// A number in shortest form for --info: 0.01, 2.54, 100.
std::string factortext(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

// The axis an "X_UP", "y up", "-Z" names: 1, 2, 3 for x, y, z, negative for down; 0 for none.
int axisnamed(std::string_view s) {
    const std::string t = lowercase(s);
    const int sign = t.starts_with("-") ? -1 : 1;
    const std::size_t at = t.find_first_of("xyz");
    return at == std::string::npos ? 0 : sign * (t[at] - 'x' + 1);
}

// The first text between <tag ...> and </tag> in bytes, or "".
std::string_view element(std::string_view bytes, std::string_view tag) {
    const std::size_t open = bytes.find("<" + std::string(tag));
    if (open == std::string_view::npos)
        return "";
    const std::size_t from = bytes.find('>', open);
    const std::size_t to = bytes.find("</" + std::string(tag), open);
    if (from == std::string_view::npos || to == std::string_view::npos || to < from)
        return "";
    return bytes.substr(from + 1, to - from - 1);
}

// The frame the file declares, by its format's rule or its own metadata, then what the
// command line says in its place.
frame fileframe(const aiScene& scene, const std::string& format, std::string_view bytes,
                const frameoverride& turn) {
    frame f;
    if (format == "gltf" || format == "glb") {
        f.up = 2; // y up by the format's own rule, in metres, its front toward +z
    } else if (format == "x3d" || format == "x3dv") {
        // y up by the format's own rule; its front toward -z, as the tools that write it
        // turn a z-up model into it.
        f.up = 2;
        f.back = true;
    } else if (format == "obj") {
        // y up by the convention of the tools that write it, unless its first comment
        // line names its frame, as the kit's own exports do ("# vestil: ..., z up").
        f.up = 2;
        const std::string_view first = bytes.substr(0, bytes.find('\n'));
        if (first.starts_with("#"))
            for (const char* axis : {"x up", "y up", "z up"})
                if (const std::size_t at = first.find(axis); at != std::string_view::npos)
                    f.up = axisnamed(std::string(at > 0 && first[at - 1] == '-' ? "-" : "") + axis);
    } else if (format == "dae") {
        const std::string_view asset = element(bytes, "asset");
        if (const int up = axisnamed(element(asset, "up_axis")); up != 0)
            f.up = up;
        else
            f.up = 2; // its default
    } else if (format == "fbx" && scene.mMetaData) {
        int32_t up = 1, sign = 1;
        double cm = 1;
        float cmf = 1;
        if (scene.mMetaData->Get("UpAxis", up) && up >= 0 && up <= 2) {
            scene.mMetaData->Get("UpAxisSign", sign);
            f.up = (up + 1) * (sign < 0 ? -1 : 1);
        }
        // Its unit in centimetres: 1 for centimetres, 100 for metres.
        if (scene.mMetaData->Get("UnitScaleFactor", cm) && cm > 0)
            f.unit = cm / 100;
        else if (scene.mMetaData->Get("UnitScaleFactor", cmf) && cmf > 0)
            f.unit = static_cast<double>(cmf) / 100;
    }
    if (turn.up != 0)
        f.up = turn.up;
    if (turn.scale > 0)
        f.unit = turn.scale;
    const char* names[] = {"-z", "-y", "-x", "", "x", "y", "z"};
    f.said = f.up == 3 ? "z-up" : std::string(names[f.up + 3]) + "-up → z-up";
    if (f.back && turn.up == 0)
        f.said = "y-up, front -z → z-up";
    else
        f.back = false;
    if (f.unit != 1)
        f.said += ", unit ×" + factortext(f.unit);
    return f;
}

// The name as the file's author gave it: "" for the names the library makes up where a
// file gives none (its stand-in for a file in memory, an OBJ's object without an "o"
// line, a glTF node or mesh by its index).
std::string authored(std::string name) {
    if (name.find(AI_MEMORYIO_MAGIC_FILENAME) != std::string::npos || name == "defaultobject")
        return "";
    for (const char* made : {"nodes[", "meshes["})
        if (name.starts_with(made) && name.back() == ']' &&
            name.find_first_not_of("0123456789", std::strlen(made)) == name.size() - 1)
            return "";
    return name;
}

// The scene's meshes into models: for each object (a node that holds meshes, or a mesh
// of a scene without nodes), one of its polygons, one of its lines and one of its
// points, each of the vertices it uses.
class collector {
  public:
    // x3d: the scene is an X3D file's, whose objects are named by the transforms that
    // place them (x3dobject).
    collector(const aiScene& s, const frame& f, bool x3d) : scene(s), into(f), placed(x3d) {}

    // "" or why the scene cannot become a kit model. owner: the name of the object that
    // node lies in, where the file names one above the node itself.
    std::string walk(const aiNode* node, const aiMatrix4x4& parent, int depth,
                     std::string owner = "") {
        if (depth > 1000)
            return "its scene is nested too deeply";
        const aiMatrix4x4 place = parent * node->mTransformation;
        const std::string own = node->mName.length > 0 ? node->mName.C_Str() : "";
        if (placed)
            if (std::string placer = x3dobject(own); !placer.empty())
                owner = std::move(placer);
        if (node->mNumMeshes > 0)
            begin(owner.empty() ? own : owner);
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] >= scene.mNumMeshes || !scene.mMeshes[node->mMeshes[i]])
                return "a node names a mesh it does not have";
            if (std::string bad = mesh(*scene.mMeshes[node->mMeshes[i]], place); !bad.empty())
                return bad;
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (std::string bad = walk(node->mChildren[i], place, depth + 1, owner); !bad.empty())
                return bad;
        return "";
    }

    // The object an X3D transform's name says it places, or "". Names in X3D are unique
    // in a file, so the tools that write a scene of objects into it mark each: an
    // object's transform "NAME_TRANSFORM", holding its mesh's own transform
    // "NAME_ifs_TRANSFORM" and the mesh as a group "group_ME_MESH". The object is NAME,
    // not its mesh; a transform named otherwise names its object as it stands.
    static std::string x3dobject(std::string_view node) {
        constexpr std::string_view mark = "_TRANSFORM", meshmark = "_ifs_TRANSFORM";
        if (!node.ends_with(mark) || node.ends_with(meshmark) || node.size() == mark.size())
            return "";
        return std::string(node.substr(0, node.size() - mark.size()));
    }

    // A new object: the meshes that follow are its own.
    void begin(std::string name) { objects.push_back({authored(std::move(name)), {}, {}, {}}); }

    std::string mesh(const aiMesh& me, const aiMatrix4x4& place) {
        if (objects.empty())
            begin("");
        object& o = objects.back();
        if (o.name.empty() && me.mName.length > 0)
            o.name = authored(me.mName.C_Str());
        if (me.mNumVertices > 0 && !me.mVertices)
            return "a mesh has no positions";
        // Positions first, once each: faces name them by index.
        std::vector<objectfile::point> at(me.mNumVertices);
        for (unsigned i = 0; i < me.mNumVertices; ++i) {
            at[i] = into.kit(place * me.mVertices[i]);
            if (!std::isfinite(at[i].x) || !std::isfinite(at[i].y) || !std::isfinite(at[i].z))
                return "a vertex lies at a coordinate that is not a finite number";
        }
        if (me.mNumFaces == 0) {
            // Points as they are, repeats too: a curve's control points may repeat.
            for (const objectfile::point& p : at)
                o.points.point(p);
            return o.points.full() ? toomanyvertices() : "";
        }
        std::vector<int> corners;
        for (unsigned i = 0; i < me.mNumFaces; ++i) {
            const aiFace& f = me.mFaces[i];
            modelbuilder& b = f.mNumIndices >= 3   ? o.polygons
                              : f.mNumIndices == 2 ? o.lines
                                                   : o.points;
            if (f.mNumIndices > 0 && !f.mIndices)
                return "a face has no corners";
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

    // Per object, a model for the faces and one for the lines; points alone when
    // neither; each with the object's name.
    void finish(const std::string& name, std::vector<loaded>& models) {
        for (object& o : objects) {
            const std::size_t from = models.size();
            const bool faces = o.polygons.faces() > 0, edges = o.lines.edges() > 0;
            if (faces)
                models.push_back({name, o.polygons.take()});
            if (edges)
                models.push_back({name, o.lines.take()});
            if (!faces && !edges && !o.points.model().vertices.empty())
                models.push_back({name, o.points.take()});
            for (std::size_t k = from; k < models.size(); ++k)
                models[k].object = o.name;
        }
    }

    bool empty() const {
        for (const object& o : objects)
            if (!o.polygons.model().vertices.empty() || !o.lines.model().vertices.empty() ||
                !o.points.model().vertices.empty())
                return false;
        return true;
    }

  private:
    struct object {
        std::string name;
        modelbuilder polygons, lines, points;
    };
    const aiScene& scene;
    const frame& into;
    bool placed;
    std::vector<object> objects;
};

// What no model needs: materials and the images they paint with are never drawn.
bool paintonly(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string ext = lowercase(path.substr(dot + 1));
    for (const char* e : {"mtl",  "png", "jpg", "jpeg", "bmp", "tga", "gif", "dds", "ktx", "ktx2",
                          "webp", "hdr", "tif", "tiff", "exr", "psd", "pnm", "pgm", "ppm", "basis"})
        if (ext == e)
            return true;
    return false;
}

// The one way the library reaches files. A side file that a model names (a glTF buffer,
// an X3D Inline) is read only when it is a regular file of one name inside the model's
// own folder, named without ".." and without an absolute path, and reached through no
// link; anything else is refused, and the first refusal refuses the model. An OBJ's
// material library is never opened, wherever it points. Nothing is ever written.
class sidefiles : public Assimp::IOSystem {
  public:
    // Every side file is looked up beneath the folder's descriptor, which stays the
    // caller's.
    explicit sidefiles(const modelfolder& folder)
        : dirfd(folder.fd), hasfolder(folder.fd >= 0 || !folder.error.empty()),
          foldererror(folder.error) {}
    sidefiles(const sidefiles&) = delete;
    sidefiles& operator=(const sidefiles&) = delete;

    // Whether what the library asks for are an OBJ's material libraries: the only side
    // files that format names, and never read.
    void materialsonly(bool only) { materials = only; }

    bool Exists(const char* path) const override {
        const std::string rel = allowed(path);
        std::string reason;
        if (rel.empty())
            return false;
        const sideopen got = readbeneath(dirfd, rel, nullptr, reason);
        if (got == sideopen::refused)
            refuse(path, reason);
        return got == sideopen::read;
    }
    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* path, const char* mode) override {
        if (std::strpbrk(mode, "wa+")) {
            refuse(path, "would be written; nothing is written while a model is read");
            return nullptr;
        }
        const std::string rel = allowed(path);
        if (rel.empty())
            return nullptr;
        std::string bytes, reason;
        switch (readbeneath(dirfd, rel, &bytes, reason)) {
        case sideopen::absent:
            refuse(path, std::string("cannot be opened: ") + std::strerror(ENOENT));
            return nullptr;
        case sideopen::refused:
            refuse(path, reason);
            return nullptr;
        case sideopen::read:
            break;
        }
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        return new Assimp::MemoryIOStream(copy.release(), bytes.size(), true);
    }

    void Close(Assimp::IOStream* stream) override { delete stream; }

    // "" or the first refusal: "side file "NAME": why".
    const std::string& refused() const { return why; }

  private:
    // The name to look up beneath the folder, or "" for a file that is not read: one the
    // rule refuses by its name (refused here), a material or an image.
    std::string allowed(const char* asked) const {
        std::string_view rel = asked;
        if (materials || paintonly(rel))
            return "";
        while (rel.starts_with("./"))
            rel.remove_prefix(2);
        if (!hasfolder) {
            refuse(asked, "cannot be read: a model on standard input has no folder of its own");
            return "";
        }
        if (rel.empty() || rel[0] == '/' || rel[0] == '\\') {
            refuse(asked, "is named by an absolute path; only files inside the model's own "
                          "folder are read");
            return "";
        }
        for (std::size_t at = 0; at <= rel.size();) {
            std::size_t end = rel.find_first_of("/\\", at);
            if (end == std::string_view::npos)
                end = rel.size();
            if (rel.substr(at, end - at) == "..") {
                refuse(asked, "is reached through ..; only files inside the model's own "
                              "folder are read");
                return "";
            }
            at = end + 1;
        }
        if (dirfd < 0) {
            refuse(asked, "cannot be read: the model's folder cannot be opened: " + foldererror);
            return "";
        }
        return std::string(rel);
    }

    void refuse(const char* asked, const std::string& reason) const {
        if (why.empty())
            why = "side file \"" + printablename(asked) + "\" " + reason;
    }

    int dirfd = -1;
    bool hasfolder = false, materials = false;
    std::string foldererror;
    mutable std::string why;
};

// The library's progress, passed on to the waiting side.
class telling : public Assimp::ProgressHandler {
  public:
    explicit telling(std::function<void(double)> t) : tell(std::move(t)) {}
    bool Update(float fraction) override {
        if (tell && fraction >= 0 && fraction <= 1)
            tell(fraction);
        return true; // never cancelled
    }

  private:
    std::function<void(double)> tell;
};

// The library's own message, with its stand-in for a file in memory named as the file.
std::string libraryerror(const Assimp::Importer& importer, const std::string& name) {
    std::string why = importer.GetErrorString();
    for (std::size_t at = why.find(AI_MEMORYIO_MAGIC_FILENAME); at != std::string::npos;
         at = why.find(AI_MEMORYIO_MAGIC_FILENAME, at)) {
        std::size_t end = at + AI_MEMORYIO_MAGIC_FILENAME_LENGTH;
        while (end < why.size() &&
               (std::isalnum(static_cast<unsigned char>(why[end])) || why[end] == '.'))
            ++end;
        why.replace(at, end - at, name);
        at += name.size();
    }
    return why;
}

// The scene read into models, or why not.
foreignread convert(const aiScene& scene, const std::string& name, const std::string& format,
                    const frame& f, std::vector<loaded>& models, std::string& fault) {
    collector c(scene, f, format == "x3d" || format == "x3dv");
    std::string bad;
    if (scene.mRootNode) {
        bad = c.walk(scene.mRootNode, aiMatrix4x4(), 0);
    } else {
        for (unsigned i = 0; i < scene.mNumMeshes && bad.empty(); ++i)
            if (scene.mMeshes[i])
                bad = c.mesh(*scene.mMeshes[i], aiMatrix4x4());
    }
    if (bad.empty() && c.empty())
        bad = "neither a kit object file nor a model any reader understands";
    if (!bad.empty()) {
        fault = name + ": " + bad;
        return foreignread::fault;
    }
    const std::size_t from = models.size();
    c.finish(name, models);
    if (models.size() == from) {
        // Vertices only of faces that show no area (a triangle naming one vertex twice).
        fault = name + ": holds no face, line or point that shows";
        return foreignread::fault;
    }
    for (std::size_t k = from; k < models.size(); ++k)
        models[k].frame = f.said;
    return foreignread::done;
}

// Assimp reports its own lack of memory as an error text.
void rethrowmemory(const Assimp::Importer& importer) {
    if (std::string(importer.GetErrorString()).find("bad_alloc") != std::string::npos)
        throw std::bad_alloc();
}

} // namespace

foreignread readforeignwithin(const std::string& name, std::string_view bytes,
                              const std::string& format, const modelfolder& folder,
                              std::vector<loaded>& models, std::string& fault,
                              const std::function<void(double)>& tell, const frameoverride& turn,
                              bool libraryonly) {
    try {
        Assimp::Importer importer;
        // Each file's frame is brought to the kit's here, one way for every format.
        importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
        auto* io = new sidefiles(folder); // the importer owns both
        importer.SetIOHandler(io);
        importer.SetProgressHandler(new telling(tell));
        // An extension no reader claims tells nothing: the content decides, as it does
        // for a file so named.
        std::string hint = lowercase(format);
        if (!hint.empty() && !importer.IsExtensionSupported("." + hint))
            hint.clear();
        if (std::string why = gate(bytes, hint); !why.empty()) {
            fault = name + ": " + why;
            return foreignread::fault;
        }
        const std::string known = contentformat(bytes);
        std::string used = hint.empty() ? known : hint;
        // Bytes that are OBJ by their name or their content name no side file but their
        // materials: whatever reader takes them, nothing they name is opened.
        io->materialsonly(used == "obj");
        if (used == "obj" && !libraryonly) {
            // The OBJ rule of fileframe needs nothing of a scene.
            const frame f = fileframe(aiScene(), used, bytes, turn);
            if (readplainobj(name, bytes, {f.up, f.unit, f.said}, models, tell))
                return foreignread::done;
        }
        // No post-processing: polygons stay whole for the fan that marks their diagonals.
        const aiScene* scene =
            bytes.empty()
                ? nullptr
                : importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, hint.c_str());
        if (!scene && io->refused().empty() && !known.empty() && known != hint &&
            importer.IsExtensionSupported("." + known)) {
            // A known format under a name its reader does not claim (an OBJ saved as
            // .dat, say): read again with the format named.
            if (std::string why = gate(bytes, known); !why.empty()) {
                fault = name + ": " + why;
                return foreignread::fault;
            }
            io->materialsonly(known == "obj");
            scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, known.c_str());
            used = known;
        }
        if (!io->refused().empty()) {
            fault = name + ": " + io->refused();
            return foreignread::fault;
        }
        if (!scene) {
            rethrowmemory(importer);
            const std::string why = libraryerror(importer, name);
            if (known.empty())
                fault = name + ": neither a kit object file nor a model any reader understands";
            else
                fault = name + ": looks like " + uppercase(known) + " but cannot be read as " +
                        uppercase(known) + (why.empty() ? "" : ": " + why);
            return foreignread::fault;
        }
        return convert(*scene, name, used, fileframe(*scene, used, bytes, turn), models, fault);
    } catch (const std::bad_alloc&) {
        fault = name + ": cannot be read: its reader needed too much memory";
        return foreignread::fault;
    }
}

} // namespace kit::vestil
