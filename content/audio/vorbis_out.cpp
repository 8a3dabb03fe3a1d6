// Ogg Vorbis writer for the music. libvorbisenc is deterministic for the same
// input, settings and stream serial number, so the files are the same bytes on
// every build.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/sounds.h"
#include "common/image.h"

namespace snd {

namespace {
// An ogg_page only points into memory held by the stream, and later calls on that stream may reuse
// it, so header and body are copied out here before the next page is asked for.
void Append(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

bool WriteVorbis(const std::string& path, const Stereo& music, int serial, float quality) {
  // The copy loop takes its length from the left channel and indexes both, so unequal channels are
  // refused.
  if (music.left.size() != music.right.size() || music.left.empty()) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On failure only vi exists yet, so it is the only thing to clear.
  if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Thunderhaul");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  std::vector<unsigned char> bytes;
  ogg_packet header, headerComm, headerCode;
  // Vorbis needs its three headers first and in this order: identification, comments, codec setup.
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComm);
  ogg_stream_packetin(&os, &headerCode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) Append(bytes, og);  // audio starts on a fresh page

  const size_t total = music.left.size();
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    if (pos < total) {
      // The last block is shorter: 10000 samples go in as 4096, 4096 and 1808.
      size_t count = std::min(chunk, total - pos);
      float** buf = vorbis_analysis_buffer(&vd, int(count));
      for (size_t i = 0; i < count; ++i) {
        buf[0][i] = music.left[pos + i];
        buf[1][i] = music.right[pos + i];
      }
      vorbis_analysis_wrote(&vd, int(count));
      pos += count;
    } else {
      // Writing zero samples makes the encoder drain what it still holds and mark its last packet,
      // which is what finally sets eos below.
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Pages come out only once full, or when the marked last packet arrives, so most packets
        // yield none.
        while (ogg_stream_pageout(&os, &og) != 0) {
          Append(bytes, og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Teardown runs from dependants to what they use: the block refers to the dsp state, and that
  // refers to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return content::WriteFileBytes(path, bytes.data(), bytes.size());
}

}  // namespace snd
