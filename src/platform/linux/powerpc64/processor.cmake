set(decoderProcessors ppc64le)
