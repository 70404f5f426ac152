// The backend bare, looping a file the way a looping playbin does, for the playback bench to
// set the program's loop beside: playbin asked for a segment and, at each segment's end, for
// the file again without a flush; a file whose parser takes no segment seeks (AU, MIDI) is
// given as playbin's next stream instead. No protocol, no host, no window.
//
//   bare_loop <host path>     (ends when it is killed)
#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Loop {
  GstElement* playbin = nullptr;
  gchar* uri = nullptr;
  gint64 durationNs = -1;
  bool bySegments = true;
  bool started = false;
};

void Seek(Loop& loop, GstSeekFlags flags) {
  gst_element_seek(loop.playbin, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0,
                   loop.durationNs > 0 ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE, loop.durationNs);
}

gboolean OnMessage(GstBus*, GstMessage* message, gpointer data) {
  auto& loop = *static_cast<Loop*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (loop.started) break;
      loop.started = true;
      gst_element_query_duration(loop.playbin, GST_FORMAT_TIME, &loop.durationNs);
      if (loop.bySegments) Seek(loop, static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_SEGMENT));
      gst_element_set_state(loop.playbin, GST_STATE_PLAYING);
      break;
    case GST_MESSAGE_SEGMENT_DONE:
      Seek(loop, GST_SEEK_FLAG_SEGMENT);
      break;
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_EOS:
      std::fprintf(stderr, "bare_loop: the loop ended\n");
      gst_element_set_state(loop.playbin, GST_STATE_NULL);
      std::exit(1);
    default:
      break;
  }
  return TRUE;
}

void OnElementSetup(GstElement*, GstElement* element, gpointer data) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const char* name = factory ? GST_OBJECT_NAME(factory) : "";
  if (std::strcmp(name, "auparse") == 0 || std::strcmp(name, "midiparse") == 0) static_cast<Loop*>(data)->bySegments = false;
}

void OnAboutToFinish(GstElement* playbin, gpointer data) {
  auto& loop = *static_cast<Loop*>(data);
  if (!loop.bySegments) g_object_set(playbin, "uri", loop.uri, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_loop <file>\n");
    return 2;
  }
  Loop loop;
  loop.playbin = gst_element_factory_make("playbin", nullptr);
  loop.uri = gst_filename_to_uri(argv[1], nullptr);
  g_object_set(loop.playbin, "uri", loop.uri, "flags", (1u << 1) | (1u << 4), nullptr);
  g_signal_connect(loop.playbin, "element-setup", G_CALLBACK(OnElementSetup), &loop);
  g_signal_connect(loop.playbin, "about-to-finish", G_CALLBACK(OnAboutToFinish), &loop);
  GstBus* bus = gst_element_get_bus(loop.playbin);
  gst_bus_add_watch(bus, OnMessage, &loop);
  gst_element_set_state(loop.playbin, GST_STATE_PAUSED);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
