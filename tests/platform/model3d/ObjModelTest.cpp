// OBJ text as a server sends it: faces split into triangles with their
// corners' positions and texture coordinates, and models whose faces name
// entries they do not have refused whole.
#include "model3d/ObjModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using ui::ObjModel;

namespace {

const QByteArray Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n";

// The area the triangles cover in the x-y plane (each counted positive).
double area(const ObjModel &model)
{
    double sum = 0;
    const auto &v = model.vertices();
    const int n = ObjModel::FloatsPerVertex;
    for (int t = 0; t < model.triangleCount(); ++t) {
        const float *a = &v[size_t(t * 3 * n)], *b = a + n, *c = b + n;
        sum += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
    }
    return sum;
}

} // namespace

TEST(ObjModelTest, FacesBecomeTrianglesOfTheirCorners)
{
    struct Case {
        const char *desc;
        QByteArray text;
        int triangles;
        double area;
        bool texCoords;
        std::vector<float> corners; // x, y, z, s, t of the first triangle, when it is the face itself
    };
    const Case cases[] = {
        {"a quad, two triangles", Square + "f 1/1/1 2/2/1 3/3/1 4/4/1\n", 2, 1, true, {}},
        {"a pentagon, three", "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf 1 2 3 4 5\n", 3, 5, false, {}},
        {"counted from the end", Square + "f -4/-4 -3/-3 -2/-2\n", 1, 0.5, true,
         {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1}},
        {"positions and normals only", Square + "f 3//1 2//1 1//1\n", 1, 0.5, false,
         {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"two objects", Square + "o a\nf 1 2 3\no b\nf 1 3 4\n", 2, 1, false, {}},
        {"weights, lines, points and groups passed over",
         "g cube\ns 1\nvw 1 9999999999999999999999 1\nl 1 2\np 1\n" + Square + "usemtl a\nf 1/1 2/2 3/3\n", 1, 0.5, true,
         {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1}},
        {"a material of a file never read", "mtllib /nonexistent/skin.mtl\nusemtl skin\n" + Square + "f 4/4 1/1 2/2\n",
         1, 0.5, true, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        QString error;
        const auto model = ObjModel::fromText(c.text, &error);
        ASSERT_TRUE(model) << c.desc << ": " << error.toStdString();
        EXPECT_EQ(model->triangleCount(), c.triangles) << c.desc;
        EXPECT_EQ(model->vertexCount(), c.triangles * 3) << c.desc;
        EXPECT_DOUBLE_EQ(area(*model), c.area) << c.desc;
        EXPECT_EQ(model->hasTexCoords(), c.texCoords) << c.desc;
        if (!c.corners.empty())
            EXPECT_EQ(std::vector<float>(model->vertices().begin(), model->vertices().begin() + 15), c.corners)
                << c.desc;
    }
}

TEST(ObjModelTest, FacesNamingWhatTheModelLacksRefuseIt)
{
    struct Case {
        const char *desc;
        QByteArray text;
    };
    const Case cases[] = {
        {"a position past the end", Square + "f 1 2 5\n"},
        {"a position far past the end", Square + "f 1 2 2000000000\n"},
        {"a position before the start", Square + "f 1 2 -5\n"},
        {"position zero", Square + "f 0 1 2\n"},
        {"a texture coordinate past the end", Square + "f 1/1 2/2 3/9\n"},
        {"a texture coordinate before the start", Square + "f 1/1 2/2 3/-9\n"},
        {"a normal past the end", Square + "f 1//1 2//1 3//2\n"},
        {"a good face, then a bad one", Square + "f 1 2 3\nf 1 3 44\n"},
        {"no faces", Square},
        {"nothing", ""},
        {"not a model", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(ObjModel::fromText(c.text, &error)) << c.desc;
        EXPECT_FALSE(error.isEmpty()) << c.desc;
    }
}

TEST(ObjModelTest, FilesAreReadWholeOrRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("model.obj");
    QString error;
    EXPECT_FALSE(ObjModel::fromFile(path, &error)) << "no file";
    EXPECT_TRUE(error.contains(path)) << error.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Square + "f 1/1 2/2 3/3 4/4\n");
    file.close();
    const auto model = ObjModel::fromFile(path, &error);
    ASSERT_TRUE(model) << error.toStdString();
    EXPECT_EQ(model->triangleCount(), 2);
}
