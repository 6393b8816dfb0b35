// What the compositor needs of the animation, the colour management and the vector
// objects, in the form it calls them.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"

namespace zelk {

bool RasterFrameShown(const CVazavEngine& engine, int i)
{
    const CVazavEngineAnimation* animation = engine.Animation();
    if (!animation) return true;
    if (RasterBaseFrame(engine) && animation->FrameIndex(i) == 0) return true;
    // A layer outside the stack is of no frame: shown only while no frame is current.
    return animation->FrameIndex(i) == animation->CurrentFrame();
}

bool RasterBaseFrame(const CVazavEngine&)
{
    // The animation keeps no base-frame setting yet.
    return false;
}

void RasterColourTransform(CVazavEngine&, CImage32*)
{
    // The colour management has no transform yet: images pass unchanged, as they do
    // through a document whose colour management is off.
}

void RasterVectorObjects(CVazavLayer&, CImageTile<CImage32>&, const CRasterizeOption&, int, int, int)
{
    // Vector objects have no renderer yet: the layer shows nothing.
}

} // namespace zelk
