// Lists the objects of a plan file as the program reads it, one line each: kind, class name, start
// and end point in metres, object number, the numbers of the neighbours at its start and end, and the
// line colour as six hexadecimal digits (blue, green, red). Texts add their size in metres, 1 when
// shown in 3D (else 0), and their words in quotes, line feeds as "|".
// The Xvfb runs check with it what the program saved through its dialog.

#include <cstdio>

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZObject.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/text/WZText.h"

namespace {

void PrintTextPart(const WZObject& object)
{
    const auto* text = dynamic_cast<const WZText*>(&object);
    if (text == nullptr)
        return;
    CString words = text->GetText();
    words.Replace("\n", "|");
    std::printf(" %.4f %d \"%s\"", text->GetSize(), text->mShowIn3D ? 1 : 0, words.GetString());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <plan file>\n", argv[0]);
        return 2;
    }
    qvx::test::RegisterSceneryKindsForTests();
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "%s could not be read\n", argv[1]);
        return 1;
    }
    const CObList& objects = doc.Info().mObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(objects.GetNext(pos));
        const WZVector3& start = object->GetStartPoint();
        const WZVector3& end = object->GetEndPoint();
        std::printf("%d %s %.3f %.3f %.3f %.3f %d %d %d %06x", object->GetKind(),
                    object->GetRuntimeClass()->m_lpszClassName, start.x, start.y, end.x, end.y, object->GetNumber(),
                    object->GetStartLink(), object->GetEndLink(), static_cast<unsigned>(object->GetColor()));
        PrintTextPart(*object);
        std::printf("\n");
    }
    return 0;
}
