// OBJ models as a server sends them for the 3D skin viewer. Whatever the
// bytes, the reader refuses with a reason or gives whole triangles, read
// only from corners the text names (the sanitizers watch every index), and
// without texture coordinates in the text every corner's are zero.
#include "support/FuzzSupport.h"

#include "model3d/ObjModel.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto model = ui::ObjModel::fromText(text, &error);
    if (!model) {
        FUZZ_CHECK(!error.isEmpty(), "a refusal without a reason");
        return 0;
    }
    FUZZ_CHECK(model->triangleCount() > 0, "a model without triangles");
    FUZZ_CHECK(model->vertices().size() == size_t(model->triangleCount()) * 3 * ui::ObjModel::FloatsPerVertex,
               "a triangle cut short");
    FUZZ_CHECK(text.contains('f'), "faces from a text without any");
    if (!model->hasTexCoords()) {
        const auto &v = model->vertices();
        for (size_t i = 3; i < v.size(); i += ui::ObjModel::FloatsPerVertex)
            FUZZ_CHECK(v[i] == 0.0f && v[i + 1] == 0.0f, "texture coordinates from nowhere");
    }
    return 0;
}
