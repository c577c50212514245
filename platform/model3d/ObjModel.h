#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ui {

// A Wavefront OBJ model made ready to draw: its faces as triangles (polygons
// are split into fans), one vertex after another, each x, y, z, then the
// texture's s, t (0, 0 where the model gives none). Only positions, texture
// coordinates, normals and faces are read; materials, groups, lines, points
// and skin weights are passed over, and "mtllib" names no file that is read.
//
// Models come from servers: a face that names a position, texture coordinate
// or normal outside the model's own lists refuses the whole model, as does a
// model with no face at all.
class ObjModel {
public:
    static constexpr int FloatsPerVertex = 5;
    // Larger files are refused unread.
    static constexpr qint64 MaximumFileSize = 64LL * 1024 * 1024;

    static std::optional<ObjModel> fromText(const QByteArray &text, QString *error = nullptr);
    static std::optional<ObjModel> fromFile(const QString &path, QString *error = nullptr);

    const std::vector<float> &vertices() const { return m_vertices; }
    int vertexCount() const { return int(m_vertices.size() / FloatsPerVertex); }
    int triangleCount() const { return vertexCount() / 3; }
    bool hasTexCoords() const { return m_hasTexCoords; }

private:
    std::vector<float> m_vertices;
    bool m_hasTexCoords = false;
};

} // namespace ui
