set(decoderProcessors s390x)
