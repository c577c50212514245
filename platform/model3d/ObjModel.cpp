#include "model3d/ObjModel.h"

#include <QFile>
#include <QFileInfo>

#include <tiny_obj_loader.h>

namespace ui {
namespace {

std::nullopt_t refuse(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

bool inside(int index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

// Every corner of every face must name entries the model has; -1 means the
// face gives no texture coordinate or normal.
std::optional<QString> checkIndices(const tinyobj::attrib_t &attrib, const tinyobj::mesh_t &mesh)
{
    const size_t positions = attrib.vertices.size() / 3;
    const size_t texCoords = attrib.texcoords.size() / 2;
    const size_t normals = attrib.normals.size() / 3;
    size_t corners = 0;
    for (const unsigned char sides : mesh.num_face_vertices) {
        if (sides != 3)
            return QString("a face of %1 corners was not split into triangles").arg(sides);
        corners += sides;
    }
    if (corners != mesh.indices.size())
        return QStringLiteral("the faces and their corners disagree");
    for (const tinyobj::index_t &i : mesh.indices) {
        if (!inside(i.vertex_index, positions))
            return QString("a face names position %1 of %2").arg(i.vertex_index + 1).arg(positions);
        if (i.texcoord_index != -1 && !inside(i.texcoord_index, texCoords))
            return QString("a face names texture coordinate %1 of %2").arg(i.texcoord_index + 1).arg(texCoords);
        if (i.normal_index != -1 && !inside(i.normal_index, normals))
            return QString("a face names normal %1 of %2").arg(i.normal_index + 1).arg(normals);
    }
    return std::nullopt;
}

// Only the statements the view draws reach the reader: positions, texture
// coordinates, normals and faces. The reader's handling of the others is
// not safe on outside input (a skin weight "vw" with a huge joint number
// overflows its integer conversion), and none of them changes a triangle.
std::string drawnStatements(const QByteArray &text)
{
    std::string kept;
    kept.reserve(size_t(text.size()));
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start);
        start = end + 1;
        qsizetype i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        qsizetype j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        const QByteArray keyword = line.mid(i, j - i);
        if (keyword == "v" || keyword == "vt" || keyword == "vn" || keyword == "f") {
            kept.append(line.constData(), size_t(line.size()));
            kept.push_back('\n');
        }
    }
    return kept;
}

} // namespace

std::optional<ObjModel> ObjModel::fromText(const QByteArray &text, QString *error)
{
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    // Materials are not drawn; an empty material text keeps the reader from
    // opening files that the model names.
    if (!reader.ParseFromString(drawnStatements(text), std::string(), config))
        return refuse(error, "not an OBJ model: " + QString::fromStdString(reader.Error()).trimmed());
    const tinyobj::attrib_t &attrib = reader.GetAttrib();
    ObjModel model;
    for (const tinyobj::shape_t &shape : reader.GetShapes()) {
        if (const auto fault = checkIndices(attrib, shape.mesh))
            return refuse(error, "refused OBJ model: " + *fault);
        for (const tinyobj::index_t &i : shape.mesh.indices) {
            const size_t p = size_t(i.vertex_index) * 3;
            model.m_vertices.insert(model.m_vertices.end(),
                                    {attrib.vertices[p], attrib.vertices[p + 1], attrib.vertices[p + 2]});
            if (i.texcoord_index >= 0) {
                const size_t t = size_t(i.texcoord_index) * 2;
                model.m_vertices.insert(model.m_vertices.end(), {attrib.texcoords[t], attrib.texcoords[t + 1]});
                model.m_hasTexCoords = true;
            } else {
                model.m_vertices.insert(model.m_vertices.end(), {0.0f, 0.0f});
            }
        }
    }
    if (model.m_vertices.empty())
        return refuse(error, QStringLiteral("refused OBJ model: it has no faces"));
    return model;
}

std::optional<ObjModel> ObjModel::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(error, QString("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > MaximumFileSize)
        return refuse(error, QString("%1 is larger than a model may be (%2 bytes)").arg(path).arg(file.size()));
    const QByteArray text = file.read(MaximumFileSize + 1);
    if (text.size() > MaximumFileSize)
        return refuse(error, QString("%1 is larger than a model may be").arg(path));
    return fromText(text, error);
}

} // namespace ui
