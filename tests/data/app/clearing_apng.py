# An animated PNG written by Python's imaging library into the folder given: five
# 64 x 48 frames, each written whole (blend "source"), a band over red that moves
# right, green in frames 0 to 2 and blue after, and from frame 3 on a 20 x 30 block
# cleared to transparent where the colours were. Beside it, apng-<k>.png is frame k
# flattened on white as the library composes the animation it reads back.
import sys
from PIL import Image

out = sys.argv[1]
frames = []
for k in range(5):
    im = Image.new('RGBA', (64, 48), (220, 30, 30, 255))
    for y in range(48):
        for x in range(8 * k, min(64, 8 * k + 16)):
            im.putpixel((x, y), (20, 160, 60, 255) if k < 3 else (30, 40, 200, 255))
    if k >= 3:
        for y in range(10, 40):
            for x in range(4, 24):
                im.putpixel((x, y), (0, 0, 0, 0))
    frames.append(im)
frames[0].save(out + '/clears.png', save_all=True, append_images=frames[1:], duration=100, loop=0,
               disposal=0, blend=0)
back = Image.open(out + '/clears.png')
for k in range(back.n_frames):
    back.seek(k)
    white = Image.new('RGBA', back.size, (255, 255, 255, 255))
    Image.alpha_composite(white, back.convert('RGBA')).convert('RGB').save(out + '/apng-%d.png' % k)
